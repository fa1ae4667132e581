#pragma once

#include <string>

namespace brasslark {

// The part of a path behind its last "/", or the whole text without one.
std::string BaseName(const std::string& path);

// The part of a path up to and including its last "/"; empty without one.
std::string FolderPart(const std::string& path);

// Replaces a short extension: when the last "." of text has at most four
// characters behind it, everything behind it becomes extension; otherwise
// text comes back unchanged. The whole text counts, folder part included, and
// a text of at most four characters without "." becomes extension alone.
std::string WithExtension(const std::string& text, const std::string& extension);

// OutputPathFor, the naming rule of each output kind, lives in OutputKinds.h.

}  // namespace brasslark
