// What the first bytes of a file say it is: the signatures of recordings, and
// MPEG audio told by two frame headers in a row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/converter/InputFormat.h"
#include "main/converter/MpegFrames.h"
#include "support/OtherSoundFiles.h"
#include "support/SampleFiles.h"

namespace {

using brasslark::InputFormat;
using brasslark::SoundFileKind;
using testsupport::Bytes;

// Hand-built headers go through the recognition functions, and the verdicts are compared with
// tables of cases or with literals. Frames builds streams whose headers lie exactly one frame
// length apart, and the table-driven tests fill short input up to 512 bytes with 0x55. A tagged
// file takes two steps: RecognizeInput finds the tag, then TaggedMpegConfirmed judges the bytes
// behind it. AsBytes copies nothing, so its string must outlive the span; a temporary lasts just
// to the end of the full expression.
std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// count frame headers, each followed by zeros up to the frame's length.
std::string Frames(const std::string& header, std::size_t length, int count = 2) {
  std::string frames;
  // The length includes the header: 417 gives 4 header bytes and 413 zeros, so the next header
  // starts at offset 417. A length below the header's size would wrap around to a huge count of
  // zeros.
  for (int frame = 0; frame < count; ++frame) frames += header + std::string(length - header.size(), '\0');
  return frames;
}

struct FramesCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* Name;
  std::string Bytes;
  bool Mpeg;
};

class MpegFramesTest : public ::testing::TestWithParam<FramesCase> {};

// The first header determines where the second must lie. At 128 kbit/s and 44.1 kHz, 144 * 128000
// / 44100 gives 417 whole bytes, so a header at 417 counts and one at 418 does not. A valid header
// in the right place is still refused when its sample rate differs from the first one's.
TEST_P(MpegFramesTest, NeedTwoValidHeadersInARow) {
  std::string bytes = GetParam().Bytes;
  // Only lengthens: two frames of 72 bytes grow from 144 to 512, two of 417 stay at 834. The fill
  // holds no 0xFF, so it cannot pass for a second header.
  bytes.resize(std::max(bytes.size(), std::size_t{512}), '\x55');
  EXPECT_EQ(brasslark::BeginsWithMpegFrames(AsBytes(bytes)), GetParam().Mpeg);
}

// Frame lengths: MPEG-1 layer III at 128 kbit/s and 44.1 kHz is 417 bytes,
// 418 padded; MPEG-2 layer III at 64 kbit/s and 22.05 kHz 208; MPEG-2.5 layer
// III at 8 kbit/s and 8 kHz 72; MPEG-1 layer I at 32 kbit/s and 32 kHz 48;
// MPEG-1 layer II at 384 kbit/s and 32 kHz 1,728.
INSTANTIATE_TEST_SUITE_P(
    Headers, MpegFramesTest,
    ::testing::Values(
        FramesCase{"Mpeg1Layer3", Frames(Bytes({0xFF, 0xFB, 0x90, 0x00}), 417), true},
        FramesCase{"Padded", Frames(Bytes({0xFF, 0xFB, 0x92, 0x00}), 418), true},
        FramesCase{"Mpeg2Layer3", Frames(Bytes({0xFF, 0xF3, 0x80, 0x00}), 208), true},
        FramesCase{"Mpeg25Layer3", Frames(Bytes({0xFF, 0xE3, 0x18, 0x00}), 72), true},
        FramesCase{"Mpeg1Layer1", Frames(Bytes({0xFF, 0xFF, 0x18, 0x00}), 48), true},
        FramesCase{"Mpeg1Layer2Longest", Frames(Bytes({0xFF, 0xFD, 0xE8, 0x00}), 1728), true},
        FramesCase{"OneHeaderOnly", Bytes({0xFF, 0xFB, 0x90, 0x00}), false},
        FramesCase{"SecondHeaderOneByteLate", Bytes({0xFF, 0xFB, 0x90, 0x00}) + std::string(414, '\0') +
                                                  Bytes({0xFF, 0xFB, 0x90, 0x00}),
                   false},
        FramesCase{"SecondAtAnotherRate",
                   Bytes({0xFF, 0xFB, 0x90, 0x00}) + std::string(413, '\0') + Bytes({0xFF, 0xFB, 0x94, 0x00}), false},
        FramesCase{"ReservedVersion", Frames(Bytes({0xFF, 0xEB, 0x90, 0x00}), 417), false},
        FramesCase{"ReservedLayer", Frames(Bytes({0xFF, 0xF9, 0x90, 0x00}), 417), false},
        FramesCase{"FreeFormat", Frames(Bytes({0xFF, 0xFB, 0x00, 0x00}), 417), false},
        FramesCase{"BadBitRate", Frames(Bytes({0xFF, 0xFB, 0xF0, 0x00}), 417), false},
        FramesCase{"ReservedSampleRate", Frames(Bytes({0xFF, 0xFB, 0x9C, 0x00}), 417), false},
        FramesCase{"ReservedEmphasis", Frames(Bytes({0xFF, 0xFB, 0x90, 0x02}), 417), false},
        FramesCase{"NoSync", Frames(Bytes({0xFF, 0x7B, 0x90, 0x00}), 417), false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Behind "ID3" come the major version, the revision, the flags and four size bytes, highest first.
// The size leaves out the 10-byte header, which is why 10 is added to each expected body length.
TEST(Id3TagLength, CountsHeaderBodyAndFooter) {
  EXPECT_EQ(brasslark::Id3TagLength(AsBytes(testsupport::Id3Tag())), 74);
  // Seven bits a byte: 0x01 0x7F is 255.
  EXPECT_EQ(brasslark::Id3TagLength(AsBytes("ID3" + Bytes({3, 0, 0, 0, 0, 1, 0x7F}))), 10 + 255);
  // Version 2.4 with its footer flag set: ten bytes more.
  EXPECT_EQ(brasslark::Id3TagLength(AsBytes("ID3" + Bytes({4, 0, 0x10, 0, 0, 0, 20}))), 10 + 20 + 10);
  // No length is given for an unknown major version, for a size byte with its top bit set, or for
  // a tag in lower case.
  EXPECT_EQ(brasslark::Id3TagLength(AsBytes("ID3" + Bytes({9, 0, 0, 0, 0, 0, 20}))), std::nullopt);
  EXPECT_EQ(brasslark::Id3TagLength(AsBytes("ID3" + Bytes({3, 0, 0, 0, 0, 0x80, 20}))), std::nullopt);
  EXPECT_EQ(brasslark::Id3TagLength(AsBytes("id3" + Bytes({3, 0, 0, 0, 0, 0, 20}))), std::nullopt);
}

struct SignatureCase {
  const char* Name;
  std::string Header;
  // Checked together with Kind: a near miss must come out as Raw and None, not merely as something
  // other than a recording.
  InputFormat Format;
  SoundFileKind Kind;
};

class SoundSignatureTest : public ::testing::TestWithParam<SignatureCase> {};

// The Id3Tag case has nothing but fill behind its tag and still counts as an Mp3 recording here,
// because the frames are judged in a later step. Without a tag two frame headers are needed at
// once, so OneFrameHeader stays raw.
TEST_P(SoundSignatureTest, NamesTheRecording) {
  std::string header = GetParam().Header;
  header.resize(std::max(header.size(), std::size_t{512}), '\x55');
  const brasslark::Recognition recognition = brasslark::RecognizeInput(AsBytes(header), 100000);
  EXPECT_EQ(recognition.Format, GetParam().Format);
  EXPECT_EQ(recognition.Kind, GetParam().Kind);
}

// Gives 12 bytes: the container's tag, a length of 1000 written lowest byte first for each
// container, and the form's tag at offset 8.
std::string RiffLike(const char* container, const char* form) {
  std::string header = container;
  testsupport::AppendLe32(header, 1000);
  return header + form;
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, SoundSignatureTest,
    ::testing::Values(
        SignatureCase{"BigEndianWave", RiffLike("RIFX", "WAVE"), InputFormat::Recording, SoundFileKind::OtherWave},
        SignatureCase{"Rf64Wave", RiffLike("RF64", "WAVE"), InputFormat::Recording, SoundFileKind::OtherWave},
        SignatureCase{"Wave64", "riff" + std::string(20, '\x01') + "wave", InputFormat::Recording,
                      SoundFileKind::OtherWave},
        SignatureCase{"Au", ".snd" + Bytes({0, 0, 0, 24}), InputFormat::Recording, SoundFileKind::Au},
        SignatureCase{"Caf", "caff" + Bytes({0, 1, 0, 0}), InputFormat::Recording, SoundFileKind::Caf},
        SignatureCase{"Mp3WithoutTag", Frames(Bytes({0xFF, 0xFB, 0x90, 0x00}), 417), InputFormat::Recording,
                      SoundFileKind::Mp3},
        SignatureCase{"Id3Tag", testsupport::Id3Tag(), InputFormat::Recording, SoundFileKind::Mp3},
        // Near misses stay raw samples.
        SignatureCase{"RifxOfAnotherForm", RiffLike("RIFX", "AVI "), InputFormat::Raw, SoundFileKind::None},
        SignatureCase{"LowercaseCaf", "CAFF" + Bytes({0, 1, 0, 0}), InputFormat::Raw, SoundFileKind::None},
        SignatureCase{"OneFrameHeader", Bytes({0xFF, 0xFB, 0x90, 0x00}), InputFormat::Raw, SoundFileKind::None}),
    [](const auto& info) { return std::string(info.param.Name); });

// The frames behind a tag decide: MPEG audio, or a tag with nothing behind it.
TEST(TaggedMpeg, IsARecordingOnlyWithFramesBehindTheTag) {
  const std::string tag = testsupport::Id3Tag();
  const brasslark::Recognition tagged = brasslark::RecognizeInput(AsBytes(tag + std::string(512, '\0')), 100000);
  // The rest of the test builds on this result, so a failure ends it here.
  ASSERT_TRUE(brasslark::NeedsMpegFrames(tagged));
  // DataStart is where the bytes for the second step begin: directly behind the tag, at offset 74
  // for this one.
  EXPECT_EQ(tagged.DataStart, static_cast<int64_t>(tag.size()));

  // Takes the bytes from DataStart on, without the tag, so the first frame header stands at offset
  // 0.
  const brasslark::Recognition mp3 =
      brasslark::TaggedMpegConfirmed(tagged, AsBytes(Frames(Bytes({0xFF, 0xFB, 0x90, 0x00}), 417)));
  EXPECT_EQ(mp3.Format, InputFormat::Recording);
  EXPECT_FALSE(mp3.Refused);

  // The fill has no frame header, so the verdict turns from a recording into a refusal. It does
  // not fall back to raw samples, as an unknown header does.
  const brasslark::Recognition empty = brasslark::TaggedMpegConfirmed(tagged, AsBytes(std::string(512, '\x55')));
  EXPECT_EQ(empty.Format, InputFormat::Other);
  EXPECT_EQ(empty.Kind, SoundFileKind::Id3WithoutMpeg);
  EXPECT_TRUE(empty.Refused);
}

}  // namespace
