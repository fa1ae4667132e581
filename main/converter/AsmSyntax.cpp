/*
 * Keeps the names of the assembler syntaxes in one switch, which both the lookup by name and the
 * list for messages go through by walking AllAsmSyntaxes, so a syntax missing from that array can
 * be neither found nor listed.
 */
#include "main/converter/AsmSyntax.h"

namespace brasslark {

std::string_view AsmSyntaxName(AsmSyntax syntax) {
  switch (syntax) {
    case AsmSyntax::Db: return "db";
    case AsmSyntax::Acme: return "acme";
    case AsmSyntax::Tass64: return "64tass";
    case AsmSyntax::Ca65: return "ca65";
    case AsmSyntax::Dasm: return "dasm";
    case AsmSyntax::Xa: return "xa";
  }
  return "db";  // not reached: the switch names every syntax
}

std::optional<AsmSyntax> AsmSyntaxNamed(std::string_view name) {
  for (const AsmSyntax syntax : AllAsmSyntaxes) {
    // The match is exact, case included: "ACME" finds nothing.
    if (AsmSyntaxName(syntax) == name) return syntax;
  }
  return std::nullopt;
}

std::string AsmSyntaxList() {
  std::string list;
  for (const AsmSyntax syntax : AllAsmSyntaxes) {
    if (!list.empty()) list += ", ";
    list += AsmSyntaxName(syntax);
  }
  return list;
}

}  // namespace brasslark
