#include "main/converter/OutputNames.h"

#include "stringz/Stringz.h"

namespace brasslark {

std::string BaseName(const std::string& path) { return path.substr(FolderPart(path).size()); }

std::string WithExtension(const std::string& text, const std::string& extension) {
  const auto length = static_cast<int64_t>(text.size());
  const auto nameStart = static_cast<int64_t>(FolderPart(text).size());
  const int64_t dot = stringz::LastPos(".", text);
  // A "." in the folder part is no extension; without a "." in the name
  // there is none to replace.
  if (dot > nameStart && dot > length - 5) return text.substr(0, static_cast<std::size_t>(dot)) + extension;
  return text;
}

}  // namespace brasslark
