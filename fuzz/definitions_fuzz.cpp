// Definitions text of any bytes: read it, make every conversion current in
// turn, and build the player image for it at every storage width.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/player/PlayerImage.h"

namespace {

class CountingLogSink : public brasslark::LogSink {
 public:
  void Write(brasslark::LineKind, const std::string&) override { ++lines; }
  void ShowMessage(const std::string&) override { ++messages; }
  int lines = 0;
  int messages = 0;
};

bool IsWidth(brasslark::StorageWidth width) {
  const int bits = brasslark::BitsOf(width);
  return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CountingLogSink sink;
  brasslark::ConversionState state;
  state.Conversions = brasslark::ParseConversions(text, sink);
  FUZZ_CHECK(state.ConversionCount() <= brasslark::MaxConversions);

  // Entry 1 is made current even when the text holds no definition.
  const int last = state.ConversionCount() > 0 ? state.ConversionCount() : 1;
  for (int k = 1; k <= last; ++k) {
    const int linesBefore = sink.lines;
    const brasslark::WidthButtons buttons = state.SelectConversion(k, sink);
    FUZZ_CHECK(state.ConversionIndex == k);
    FUZZ_CHECK(IsWidth(buttons.CheckedBits));
    FUZZ_CHECK(sink.lines > linesBefore);  // at least "Using conversion #k: N values"
    // The checked width is always one that may be chosen.
    using brasslark::StorageWidth;
    FUZZ_CHECK(buttons.CheckedBits != StorageWidth::Bits1 || buttons.Bits1Enabled);
    FUZZ_CHECK(buttons.CheckedBits != StorageWidth::Bits2 || buttons.Bits2Enabled);
    FUZZ_CHECK(buttons.CheckedBits != StorageWidth::Bits4 || buttons.Bits4Enabled);

    for (StorageWidth width : {StorageWidth::Bits1, StorageWidth::Bits2, StorageWidth::Bits4, StorageWidth::Bits8}) {
      brasslark::PlayerSettings settings;
      settings.BitsPerSample = width;
      settings.Conversion = &state.CurrentConversion();
      settings.EofByte = static_cast<uint8_t>(size);
      settings.SpeedByte = static_cast<uint8_t>(k);
      settings.FlashColor = k % 16;
      const std::vector<uint8_t> image = brasslark::BuildPlayerImage(settings, sink);
      // Load address $1001, then the BASIC line's link to $100B.
      FUZZ_CHECK(image.size() > 15);
      FUZZ_CHECK(image[0] == 0x01 && image[1] == 0x10 && image[2] == 0x0B && image[3] == 0x10);
      FUZZ_CHECK(image[14] == settings.EofByte);
    }
  }
  return 0;
}
