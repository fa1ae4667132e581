#include "main/converter/SourceDialects.h"

#include <cstdio>
#include <string_view>

#include "main/converter/SourceSymbols.h"
#include "main/converter/SourceValueLines.h"
#include "main/player/DisplayTexts.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// What sets the syntaxes apart: a new one is one more row here.
struct SyntaxTraits {
  std::string_view LineEnd;
  std::string_view Directive;    // the byte directive of a data line
  std::string_view OriginStart;  // the origin line, up to its address
  std::string_view LabelEnd;     // behind a label
  bool ExportsLabels;            // ca65: an ".export" line for the labels
  bool WritesLabels;             // Db has none, nor a heading
};

const SyntaxTraits& SyntaxTraitsOf(AsmSyntax syntax) {
  static constexpr SyntaxTraits Db{"\r\n", "DB", "\tORG ", "", false, false};
  static constexpr SyntaxTraits Acme{"\n", "!byte", "* = ", "", false, true};
  static constexpr SyntaxTraits Tass64{"\n", ".byte", "* = ", "", false, true};
  static constexpr SyntaxTraits Ca65{"\n", ".byte", ".org ", ":", true, true};
  static constexpr SyntaxTraits Dasm{"\n", "dc.b", "\torg ", "", false, true};
  static constexpr SyntaxTraits Xa{"\n", ".byt", "* = ", "", false, true};
  switch (syntax) {
    case AsmSyntax::Db: return Db;
    case AsmSyntax::Acme: return Acme;
    case AsmSyntax::Tass64: return Tass64;
    case AsmSyntax::Ca65: return Ca65;
    case AsmSyntax::Dasm: return Dasm;
    case AsmSyntax::Xa: return Xa;
  }
  return Db;  // not reached: the switch names every syntax
}

void Append(std::vector<uint8_t>& output, std::string_view text) {
  output.insert(output.end(), text.begin(), text.end());
}

// The number of continuation bytes (10xxxxxx) that a UTF-8 lead byte takes;
// nothing for a byte that begins no character.
std::optional<std::size_t> ContinuationsOf(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return std::nullopt;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The text with control characters and bytes that are no UTF-8 made "?":
// ca65 reads the byte $FF as the end of its source, and a control character
// ends its line early.
std::string PrintableText(std::string_view text) {
  std::string printable;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::optional<std::size_t> continuations = ContinuationsOf(c);
    bool character = continuations && i + *continuations < text.size();
    for (std::size_t k = 1; character && k <= *continuations; ++k) {
      character = IsContinuation(static_cast<unsigned char>(text[i + k]));
    }
    if (!character || c < 0x20 || c == 0x7F) {
      printable += '?';
      ++i;
      continue;
    }
    printable.append(text.substr(i, *continuations + 1));
    i += *continuations + 1;
  }
  return printable;
}

// xa passes its source through a preprocessor that reads "/*" as the start
// of a comment and ":" as the end of a statement even behind a ";".
std::string XaCommentText(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ':' || (text[i] == '*' && i > 0 && text[i - 1] == '/')) text[i] = '?';
  }
  return text;
}

std::string SamplesText(std::size_t samples) {
  return stringz::ThousandsStr(static_cast<int64_t>(samples)) + (samples == 1 ? " sample" : " samples");
}

}  // namespace

std::string OriginText(uint16_t origin) {
  char text[8];
  std::snprintf(text, sizeof text, "$%04X", static_cast<unsigned>(origin));
  return text;
}

std::string SourceHeading(const SourceBlock& block, StorageWidth width, std::size_t samples) {
  std::string heading = "; " + block.InputName + " converted with \"" + block.ConversionName + "\" at " +
                        WidthText(width) + " per value, " + SamplesText(samples) + ", " +
                        SpeedAndRateText(block.SpeedByte, block.Rate);
  heading = PrintableText(heading);
  return block.Syntax == AsmSyntax::Xa ? XaCommentText(std::move(heading)) : heading;
}

void WriteSourceBlock(std::span<const uint8_t> packed, StorageWidth width, const SourceBlock& block,
                      std::vector<uint8_t>& output) {
  const SyntaxTraits& traits = SyntaxTraitsOf(block.Syntax);
  const std::string_view lineEnd = traits.LineEnd;
  const auto line = [&](std::string_view text) {
    Append(output, text);
    Append(output, lineEnd);
  };
  if (!traits.WritesLabels) {
    if (block.Origin) line(std::string(traits.OriginStart) + OriginText(*block.Origin));
    AppendValueLines(packed, width, lineEnd, traits.Directive, output);
    return;
  }
  const std::size_t samples = packed.size() * static_cast<std::size_t>(SamplesPerByte(width));
  const std::string start = StartLabel(block.Symbol);
  const std::string end = EndLabel(block.Symbol);
  const std::string count = CountLabel(block.Symbol);
  if (block.BehindOtherBlocks) Append(output, lineEnd);
  line(SourceHeading(block, width, samples));
  if (block.Origin) line(std::string(traits.OriginStart) + OriginText(*block.Origin));
  if (traits.ExportsLabels) line(".export " + start + ", " + end + ", " + count);
  // The value lines begin with their line end, which closes the label's line.
  Append(output, start);
  Append(output, traits.LabelEnd);
  AppendValueLines(packed, width, lineEnd, traits.Directive, output);
  line(end + std::string(traits.LabelEnd));
  line(count + " = " + std::to_string(samples));
}

std::optional<std::string> SourceSizeWarning(AsmSyntax syntax, std::size_t bytes, std::optional<uint16_t> origin) {
  if (syntax == AsmSyntax::Db) return std::nullopt;
  const std::size_t room = AddressSpace - origin.value_or(0);
  if (bytes <= room) return std::nullopt;
  std::string warning = "this data is " + stringz::ThousandsStr(static_cast<int64_t>(bytes)) + " bytes";
  warning += origin ? " from " + OriginText(*origin) + ", beyond the $FFFF a 6502 addresses"
                    : ", more than the 64 KB a 6502 addresses";
  // acme writes nothing beyond $FFFF; 64tass lets its addresses wrap there.
  if (syntax == AsmSyntax::Acme) warning += ", and acme does not assemble it";
  return warning + "; a narrower width or a shorter sample fits.";
}

}  // namespace brasslark
