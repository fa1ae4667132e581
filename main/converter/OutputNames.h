#pragma once

#include <string>

#include "main/converter/ConvertOptions.h"

namespace brasslark {

// The part of a path behind its last "/", or the whole text without one.
std::string BaseName(const std::string& path);

// The part of a path up to and including its last "/"; empty without one.
std::string FolderPart(const std::string& path);

// Replaces a short extension: when the last "." of the file name (the part
// behind the last "/") has at most four characters behind it, everything
// behind it becomes extension; otherwise text comes back unchanged. A "." in
// the folder part never counts, so a name without "." keeps its name.
std::string WithExtension(const std::string& text, const std::string& extension);

// The output path of one input when every input gets its own file: the
// destination text followed by the input's base name, with "prg" or "asm" as
// extension for programs and source text; data keeps the input's name.
std::string OutputPathFor(const ConvertOptions& options, const std::string& inputName);

}  // namespace brasslark
