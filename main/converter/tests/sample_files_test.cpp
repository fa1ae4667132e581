// The sample builders are what every conversion test stands on: check that the
// headers put their fields where the file formats have them.

#include <gtest/gtest.h>

#include "support/SampleFiles.h"

namespace {

using testsupport::Bytes;

// Each test builds its input with a testsupport builder, then checks it at literal offsets instead
// of parsing it, so a field that moves fails at once. Le32At reads a number lowest byte first and
// needs four bytes from the offset on; the cast to uint8_t keeps bytes of 0x80 and above from
// being sign-extended.
uint32_t Le32At(const std::string& bytes, std::size_t offset) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 3])) << 24;
}

TEST(SampleFiles, WaveHeaderIsCanonical) {
  testsupport::WaveHeader header;
  header.SampleRate = 22050;
  header.BlockAlign = 2;
  const std::string file = testsupport::WaveFile("abc", header);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The RIFF length leaves out its own tag and length field: 44 header bytes and 3 of data make
  // 47, so 39 is stored.
  EXPECT_EQ(Le32At(file, 4), file.size() - 8);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32At(file, 24), 22050u);
  EXPECT_EQ(file.substr(32, 2), Bytes({2, 0}));
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(Le32At(file, 40), 3u);
  EXPECT_EQ(file.substr(44), "abc");
}

TEST(SampleFiles, WaveListChunkMovesTheDataChunk) {
  testsupport::WaveHeader header;
  header.ListChunkFirst = true;
  const std::string file = testsupport::WaveFile("abc", header);
  EXPECT_EQ(file.substr(36, 4), "LIST");
  // Counted from the end, so the LIST chunk's length does not matter: 8 bytes of chunk header and
  // 3 of samples are 11.
  EXPECT_EQ(file.substr(file.size() - 11, 8), Bytes({'d', 'a', 't', 'a', 3, 0, 0, 0}));
}

TEST(SampleFiles, TrackerHeadersAreEightyBytes) {
  const std::string impulse = testsupport::ImpulseSampleFile("xyz");
  EXPECT_EQ(impulse.substr(0, 4), "IMPS");
  EXPECT_EQ(impulse.substr(80), "xyz");
  const std::string scream = testsupport::ScreamSampleFile("xyz");
  EXPECT_NE(scream.substr(0, 4), "IMPS");
  // The tag fills the last four of the 80 header bytes, not the first four.
  EXPECT_EQ(scream.substr(76, 4), "SCRS");
  EXPECT_EQ(scream.substr(80), "xyz");
}

TEST(SampleFiles, TempDirIsRemovedWithItsContent) {
  // Kept outside the block, because dir is gone when the folder is looked for again.
  std::string path;
  {
    testsupport::TempDir dir;
    path = dir.Path();
    testsupport::WriteFileBytes(dir / "a", "1");
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "a"), "1");
    EXPECT_EQ(testsupport::FolderEntries(path), std::vector<std::string>{"a"});
  }
  EXPECT_FALSE(testsupport::PathExists(path));
}

}  // namespace
