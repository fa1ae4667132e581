#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace brasslark {

// The assembler that source text is written for. Db is the plain TAB "DB
// $XX,..." text, CR LF line ends, no labels, as source text has always been
// (z80asm reads it as it is); each other one is written as that 6502
// assembler reads it natively.
enum class AsmSyntax { Db, Acme, Tass64, Ca65, Dasm, Xa };

inline constexpr std::array<AsmSyntax, 6> AllAsmSyntaxes = {AsmSyntax::Db,   AsmSyntax::Acme, AsmSyntax::Tass64,
                                                             AsmSyntax::Ca65, AsmSyntax::Dasm, AsmSyntax::Xa};

// "db", "acme", "64tass", "ca65", "dasm", "xa": the name the command line
// takes and the window's list shows.
std::string_view AsmSyntaxName(AsmSyntax syntax);

// The syntax of that name; nothing for any other text.
std::optional<AsmSyntax> AsmSyntaxNamed(std::string_view name);

// "db, acme, 64tass, ca65, dasm, xa": every name, for messages.
std::string AsmSyntaxList();

}  // namespace brasslark
