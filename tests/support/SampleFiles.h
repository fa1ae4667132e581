#pragma once

// Sample files built in code for tests: RIFF WAVE, Impulse Tracker ("IMPS") and
// Scream Tracker ("SCRS") headers with one comment per field, generated sample
// data, and a temporary folder that cleans up after itself. Bytes are held in
// std::string so that whole files compare and print as one value.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Bytes from a list of byte values: Bytes({0x01, 0x10}).
std::string Bytes(std::initializer_list<int> values);

// Little-endian fields, appended to a byte string.
void AppendLe16(std::string& bytes, uint16_t value);
void AppendLe32(std::string& bytes, uint32_t value);
void AppendBe16(std::string& bytes, uint16_t value);
void AppendBe32(std::string& bytes, uint32_t value);

// Unsigned 8-bit sine samples centred on 128.
std::string SineSamples(std::size_t count, double samplesPerPeriod = 32.0, int amplitude = 100);
// Repeatable pseudo-random bytes (every value 0..255 occurs in a long run).
std::string NoiseSamples(std::size_t count, uint32_t seed = 1);
// 0, 1, 2, ... 255, 0, 1, ...: every byte value in turn.
std::string RampSamples(std::size_t count);
// count copies of one byte value.
std::string ConstantSamples(std::size_t count, uint8_t value);

// The fields of a canonical 44-byte WAVE header that tests vary. Every field
// left alone gives a plain mono 8-bit PCM file whose "data" chunk starts at 36.
struct WaveHeader {
  uint16_t FormatTag = 1;  // 1 = PCM
  int32_t SampleRate = 8000;
  uint16_t Channels = 1;
  uint16_t BitsPerSample = 8;
  uint16_t BlockAlign = 1;
  // The data chunk's length field; the number of sample bytes when unset.
  std::optional<uint32_t> DataLengthField;
  // Puts a "LIST" chunk between the format chunk and the data chunk, so that
  // the data chunk no longer begins at offset 36.
  bool ListChunkFirst = false;
  // Writes the 40-byte format chunk of the extensible format (format tag
  // 0xFFFE, the PCM sub-format), so that the data chunk begins at offset 60.
  bool Extensible = false;
};

// A RIFF WAVE file: header, the samples, then whatever trailer the test adds
// behind the data chunk (another chunk, for example).
std::string WaveFile(const std::string& samples, const WaveHeader& header = {},
                     const std::string& trailer = {});

// An Impulse Tracker sample file: the 80-byte "IMPS" header, then the samples.
std::string ImpulseSampleFile(const std::string& samples);

// A Scream Tracker sample file: the 80-byte header with "SCRS" at offset 76,
// then the samples.
std::string ScreamSampleFile(const std::string& samples);

// A path as the program writes paths (UTF-8, or any bytes on POSIX) as the
// standard library takes one, and back.
std::filesystem::path FsPath(const std::string& path);
std::string Utf8(const std::filesystem::path& path);
// The path with "/" between its parts, as the tests write paths (every
// system takes it).
std::string GenericUtf8(const std::filesystem::path& path);
// Two spellings of one path ("a/b/../c" and "a/c"; on Windows "a/c" and
// "a\\c") as one text, for comparing where a path leads rather than how it
// is written.
std::string NormalPath(const std::string& path);
// False where file names are Unicode (Windows), so that a name of bytes that
// are not UTF-8 cannot exist.
bool NamesMayBeAnyBytes();

// A fresh folder below $TMPDIR (or the system's folder for temporary files),
// removed with everything in it when the object goes. Path() ends in "/"
// (which every system takes), so Path() + name names an entry.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

void WriteFileBytes(const std::string& path, const std::string& bytes);
// The whole file; fails the running test (and returns "") when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);
// Makes the folder at path; true when it was made.
bool MakeFolder(const std::string& path);
// Makes a symbolic link at link that leads to target; true when it was made.
bool MakeSymbolicLink(const std::string& target, const std::string& link);
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace testsupport
