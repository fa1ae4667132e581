#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <vector>

#include "main/conversions/Conversion.h"
#include "main/conversions/ConversionState.h"

namespace brasslark {

// The samples a delta program plays for samples (bytes as the file holds
// them): the player takes four codes to a data byte, so a last, partial
// byte's codes hold the last sample, and a sample of none plays one byte of
// silence.
std::vector<uint8_t> DeltaProgramSamples(std::span<const uint8_t> samples, uint8_t signFlip);

// What a delta program is made from, besides its samples.
struct DeltaProgramSettings {
  const TConversion* Conversion = nullptr;
  const ValueMapTable* ValueMap = nullptr;
  uint8_t SignFlip = 0;
  uint8_t SpeedByte = 0;
  int FlashColor = 0;
};

// Appends the whole delta program for samples (DeltaProgramSamples of them)
// to output: the player, its table designed for them, their codes.
void WriteDeltaProgram(std::span<const uint8_t> samples, const DeltaProgramSettings& settings,
                       std::vector<uint8_t>& output);

// The text of a "Warning: " line when values of the conversion have no level
// the delta player can play and are left out; nothing when every value has.
std::optional<std::string> DeltaLevelsWarning(const TConversion& conversion);

}  // namespace brasslark
