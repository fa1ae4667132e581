#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "main/converter/AsmSyntax.h"
#include "main/core/StorageWidth.h"

namespace brasslark {

// What one block of source text is about: what its heading comment says and
// how its labels are named.
struct SourceBlock {
  AsmSyntax Syntax = AsmSyntax::Db;
  std::string InputName;       // the input's base name
  std::string ConversionName;
  uint8_t SpeedByte = 0;
  int32_t Rate = 0;             // Hz, as the player plays SpeedByte at the data's width
  std::string Symbol = "sample";  // the labels: Symbol_start, Symbol_end, Symbol_count
  // Where the data goes: an origin line ahead of the labels. Nothing leaves
  // it to the program that includes the text.
  std::optional<uint16_t> Origin;
  // An empty line parts the block from the one before it in a common file.
  bool BehindOtherBlocks = false;
};

// Appends one block of source text for the bytes packed at width to output.
//
// Db writes the lines "DB" has always had, CR LF line ends (after an "ORG"
// line, with an origin), and nothing else. Every other syntax writes what its
// assembler reads natively, LF line ends (none of them asks for CR LF on any
// system):
//   ; kick.wav converted with "..." at 4 bits per value, 1,000 samples, speed $80 (6,928 Hz)
//   sample_start
//   	.byte $00,$12,...
//   sample_end
//   sample_count = 1000
// with the syntax's own byte directive (acme "!byte", 64tass and ca65
// ".byte", dasm "dc.b", xa ".byt") and origin line; ca65 labels end in ":"
// and are exported, so that another module can import them. The count is in
// samples (the packed bytes times the samples in a byte); the end label lies
// behind the last byte.
void WriteSourceBlock(std::span<const uint8_t> packed, StorageWidth width, const SourceBlock& block,
                      std::vector<uint8_t>& output);

// "; kick.wav converted with ...": the block's heading comment, without its
// line end, with what the syntax's assembler would read inside a comment
// (xa: ":" and "/*"), control characters and bytes that are no UTF-8 made
// "?".
std::string SourceHeading(const SourceBlock& block, StorageWidth width, std::size_t samples);

// The 6502 addresses 64 KB: data that runs beyond $FFFF from its origin
// (from 0 without one) fits no program, acme does not assemble it, and
// 64tass lets its addresses wrap.
inline constexpr std::size_t AddressSpace = 0x10000;

// The warning (behind "Warning: ") for such data in every syntax but Db,
// which stays as it has always been; nothing for data that fits.
std::optional<std::string> SourceSizeWarning(AsmSyntax syntax, std::size_t bytes, std::optional<uint16_t> origin);

// "$1000": an origin address as the origin line and the log write it.
std::string OriginText(uint16_t origin);

}  // namespace brasslark
