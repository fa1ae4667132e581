#pragma once

// How this system writes paths. Paths are UTF-8 text from the core up; each
// system's source turns them into its own form (bytes on POSIX, UTF-16 on
// Windows) at its edge.

#include <string>
#include <string_view>

namespace brasslark::platform {

// The separator this system writes between a folder and what is in it: "/"
// on POSIX, "\" on Windows.
char PreferredSeparator();

// True for a character that ends a folder's name in a path the user wrote:
// "/" everywhere, and "\" on Windows too.
bool IsSeparator(char c);

// True when path ends in a separator, and so names a folder.
inline bool EndsWithSeparator(std::string_view path) { return !path.empty() && IsSeparator(path.back()); }

// True when two file names (without their folders) name one file on this
// system: the same text on POSIX; on Windows, whose file systems ignore case,
// the same text in any case.
bool SameFileName(std::string_view name, std::string_view otherName);

// A path in the form under which this system's file systems tell paths
// apart, for keeping paths in a set: two paths spelled as one path (the same
// text on POSIX; on Windows the same text in any case, either separator) have
// one key, as SameFileName tells their names alike.
std::string PathKey(std::string_view path);

}  // namespace brasslark::platform
