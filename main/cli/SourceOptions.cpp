/*
 * Defines the two options for source text, turns their parsed texts into values and words the
 * warning for when they go unused. AddSourceOptions lets the parser refuse bad texts, so
 * SyntaxFrom and OriginFrom, called after the parse, can convert without reporting errors.
 * AddressOf serves both the check and the conversion, which keeps the two in agreement.
 */
#include "main/cli/SourceOptions.h"

#include <vector>

#include <CLI/CLI.hpp>

#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// Shared by the definitions and the count calls, since CLI11 throws when asked to count an option
// it does not know.
constexpr const char* SyntaxOption = "--asm-syntax";
constexpr const char* OriginOption = "--asm-origin";

// An address the 6502 reaches, in any form the strict number reader takes.
std::optional<uint16_t> AddressOf(const std::string& text) {
  const std::optional<int32_t> number = stringz::TryToInteger(text);
  // The range is checked before narrowing: $10000 would otherwise wrap to address 0.
  if (!number || *number < 0 || *number > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*number);
}

}  // namespace

void AddSourceOptions(CLI::App& app, SourceOptionTexts& texts) {
  // The accepted names come from AllAsmSyntaxes, but the help text and type name below list them
  // by hand and must be kept in step.
  std::vector<std::string> names;
  for (const AsmSyntax syntax : AllAsmSyntaxes) names.emplace_back(AsmSyntaxName(syntax));
  CLI::Validator syntaxes = CLI::IsMember(names);
  syntaxes.description("");
  CLI::Validator address(
      [](const std::string& text) -> std::string {
        if (AddressOf(text)) return {};
        return "\"" + text + "\" is not an address: give one from 0 to $FFFF, in decimal or in hexadecimal " +
               "behind \"$\", such as $1000";
      },
      "");
  app.add_option(SyntaxOption, texts.Syntax,
                 "Assembler the source text (asm) is written\n"
                 "for: plain DB lines (the default), or acme,\n"
                 "64tass, ca65, dasm or xa, with the labels\n"
                 "NAME_start, NAME_end and NAME_count (NAME is\n"
                 "sample, or with --one-file the input's name)")
      ->type_name("db|acme|64tass|ca65|dasm|xa")
      ->check(syntaxes);
  app.add_option(OriginOption, texts.Origin,
                 "An origin line for the source text's data\n"
                 "(default none: the program that includes it\n"
                 "places it)")
      ->type_name("ADDR")
      ->check(address);
}

AsmSyntax SyntaxFrom(const SourceOptionTexts& texts) {
  // The parser has already refused any other name.
  return AsmSyntaxNamed(texts.Syntax).value_or(AsmSyntax::Db);
}

std::optional<uint16_t> OriginFrom(const CLI::App& app, const SourceOptionTexts& texts) {
  if (app.count(OriginOption) == 0) return std::nullopt;
  return AddressOf(texts.Origin);
}

std::optional<std::string> UnusedSourceOptionsWarning(const CLI::App& app) {
  std::vector<std::string> given;
  // Names follow this fixed order, whatever their order on the command line.
  for (const char* option : {SyntaxOption, OriginOption}) {
    if (app.count(option) > 0) given.emplace_back(option);
  }
  if (given.empty()) return std::nullopt;
  const bool both = given.size() > 1;
  return (both ? given[0] + " and " + given[1] : given[0]) + (both ? " apply" : " applies") +
         " only to source text (--kind asm) and " + (both ? "are" : "is") + " not used.";
}

}  // namespace brasslark
