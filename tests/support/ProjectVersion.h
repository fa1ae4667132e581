#pragma once

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace testsupport {

// The version that the top CMakeLists.txt gives the project, read from the
// file itself: whatever reports a version must report this one.
inline std::string ProjectVersion() {
  std::ifstream file(BRASSLARK_SOURCE_DIR "/CMakeLists.txt");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(R"(project\(Brasslark VERSION ([0-9.]+))"))) return "(none)";
  return match[1];
}

}  // namespace testsupport
