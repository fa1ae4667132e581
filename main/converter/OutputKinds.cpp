#include "main/converter/OutputKinds.h"

#include "main/converter/OutputNames.h"

namespace brasslark {

const OutputKindTraits& TraitsOf(OutputKind kind) {
  static constexpr OutputKindTraits Program{WriteProgram, "prg", true};
  static constexpr OutputKindTraits Data{WriteData, "", false};
  static constexpr OutputKindTraits Source{WriteSourceText, "asm", false};
  switch (kind) {
    case OutputKind::Program: return Program;
    case OutputKind::Data: return Data;
    case OutputKind::Source: return Source;
  }
  return Data;  // not reached: the switch names every kind
}

std::string OutputPathFor(const ConvertOptions& options, const std::string& inputName) {
  const std::string path = options.DestText + BaseName(inputName);
  const std::string_view extension = TraitsOf(options.Kind).Extension;
  return extension.empty() ? path : WithExtension(path, std::string(extension));
}

}  // namespace brasslark
