#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "main/converter/AsmSyntax.h"

namespace CLI {
class App;
}  // namespace CLI

namespace brasslark {

// The options of source text: "--asm-syntax NAME", the assembler it is
// written for (db, the default, or acme, 64tass, ca65, dasm, xa; any other
// name is bad usage that lists them), and "--asm-origin ADDR", an origin
// line for its data (0 to $FFFF, decimal or hexadecimal behind "$" or "0x";
// anything else is bad usage).
struct SourceOptionTexts {
  std::string Syntax = "db";
  std::string Origin;
};
void AddSourceOptions(CLI::App& app, SourceOptionTexts& texts);

// What the parsed options ask for; an origin only when one was given.
AsmSyntax SyntaxFrom(const SourceOptionTexts& texts);
std::optional<uint16_t> OriginFrom(const CLI::App& app, const SourceOptionTexts& texts);

// The warning (behind "Warning: ") for source options given with another
// output kind, which leaves them unused; nothing when none was given.
std::optional<std::string> UnusedSourceOptionsWarning(const CLI::App& app);

}  // namespace brasslark
