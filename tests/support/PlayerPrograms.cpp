/*
 * Puts together a complete player program in memory, as the image from BuildPlayerImage followed
 * by the data and one end byte.
 */
#include "support/PlayerPrograms.h"

#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"

namespace testsupport {

using brasslark::StorageWidth;
using brasslark::TConversion;

std::string ProgramFile(StorageWidth width, const TConversion& conversion, uint8_t speed,
                        const std::vector<uint8_t>& data, uint8_t eofByte) {
  brasslark::PlayerSettings settings;
  settings.BitsPerSample = width;
  // The settings hold a pointer, not a copy, so the conversion must outlive the call that builds
  // the image.
  settings.Conversion = &conversion;
  settings.SpeedByte = speed;
  settings.EofByte = eofByte;
  settings.FlashColor = 14;
  brasslark::CollectingLogSink unused;
  const std::vector<uint8_t> image = brasslark::BuildPlayerImage(settings, unused);
  std::string file(image.begin(), image.end());
  file.append(data.begin(), data.end());
  // This is the same value the image was given as EofByte; the two must stay equal.
  file.push_back(static_cast<char>(eofByte));
  return file;
}

TConversion Conversion(int valueCount, const std::string& table) {
  TConversion conversion;
  conversion.Name = "test";
  conversion.ValueCount = valueCount;
  conversion.PlayerTable = table;
  return conversion;
}

}  // namespace testsupport
