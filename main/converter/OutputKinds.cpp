/*
 * Maps each output kind to its writer, extension and player flag, and builds an input's output
 * path from that same row.
 */
#include "main/converter/OutputKinds.h"

#include "main/converter/OutputNames.h"

namespace brasslark {

namespace {

// Packed data made of a decoded recording.
constexpr std::string_view DecodedDataExtension = "bin";

}  // namespace

// The rows are static, so the returned reference stays valid after the call.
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

std::string OutputPathFor(const Destination& destination, OutputKind kind, const std::string& inputName,
                          InputKind input) {
  // Destination text goes in front as it stands, with no separator added: "out/new-" and
  // "in/song.wav" give "out/new-song.prg" for a program.
  const std::string folder =
      destination.Kind == DestinationKind::BesideInput ? FolderPart(inputName) : destination.Text;
  const std::string path = folder + BaseName(inputName);
  std::string_view extension = TraitsOf(kind).Extension;
  // Only Data has an empty extension, so recordings turned into programs or source text keep "prg"
  // or "asm".
  if (extension.empty() && input == InputKind::Recording) extension = DecodedDataExtension;
  return extension.empty() ? path : WithExtension(path, std::string(extension));
}

}  // namespace brasslark
