/*
 * Builds small sample files in memory and gives tests the means to put them on disk, read them
 * back and inspect folders. The generators make 8-bit sample data, and the file builders set a
 * header in front of it, using the little-endian Append functions for the number fields.
 * WriteFileBytes can then store the result, for example below a TempDir, whose destructor removes
 * it. Paths are passed around as strings and go through FsPath on their way to the standard
 * library, so that they mean the same on each system.
 */
#include "support/SampleFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace testsupport {

// Each value keeps just its low eight bits, so 0x80 to 0xFF come out as those bytes whether char
// is signed or not.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

void AppendLe16(std::string& bytes, uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>(value >> 8));
}

// The low half goes first, and each half puts its own low byte first: 0x12345678 becomes 78 56 34
// 12.
void AppendLe32(std::string& bytes, uint32_t value) {
  AppendLe16(bytes, static_cast<uint16_t>(value & 0xFFFF));
  AppendLe16(bytes, static_cast<uint16_t>(value >> 16));
}

void AppendBe16(std::string& bytes, uint16_t value) {
  bytes.push_back(static_cast<char>(value >> 8));
  bytes.push_back(static_cast<char>(value & 0xFF));
}

// The mirror image of AppendLe32: 0x12345678 becomes 12 34 56 78.
void AppendBe32(std::string& bytes, uint32_t value) {
  AppendBe16(bytes, static_cast<uint16_t>(value >> 16));
  AppendBe16(bytes, static_cast<uint16_t>(value & 0xFFFF));
}

// With the default period of 32 and amplitude of 100, sample 0 is 128, sample 8 is the peak at 228
// and sample 24 the trough at 28.
std::string SineSamples(std::size_t count, double samplesPerPeriod, int amplitude) {
  const double pi = std::acos(-1.0);
  std::string samples(count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    const double level = 128.0 + amplitude * std::sin(2.0 * pi * static_cast<double>(i) / samplesPerPeriod);
    // An amplitude above 127 flattens the peaks instead of wrapping round: with 200 the highest
    // level is 328, which is stored as 255.
    samples[i] = static_cast<char>(std::clamp(static_cast<int>(std::lround(level)), 0, 255));
  }
  return samples;
}

// Zero would stay zero under the shifts below, so seed 0 is replaced and gives the same bytes as
// seed 0x9E3779B9.
std::string NoiseSamples(std::size_t count, uint32_t seed) {
  // xorshift32: small, repeatable on every platform, never stuck at zero.
  uint32_t state = seed == 0 ? 0x9E3779B9u : seed;
  std::string samples(count, '\0');
  for (char& sample : samples) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top byte of the state is the sample. Seed 1 leads to a first state of 0x00042021, so its
    // first sample is 0.
    sample = static_cast<char>(state >> 24);
  }
  return samples;
}

std::string RampSamples(std::size_t count) {
  std::string samples(count, '\0');
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<char>(i & 0xFF);
  return samples;
}

std::string ConstantSamples(std::size_t count, uint8_t value) {
  return std::string(count, static_cast<char>(value));
}

// The optional parts are built before the header because the length fields near the start need
// their sizes. The offsets noted beside the fields from 36 on hold for the plain header. The LIST
// chunk moves what follows by 20 bytes and the extension by 24, so the data chunk begins at 56, at
// 60, or at 80 with both.
std::string WaveFile(const std::string& samples, const WaveHeader& header, const std::string& trailer) {
  std::string list;
  if (header.ListChunkFirst) {
    list += "LIST";                  // chunk identifier
    // Counts what follows this field: "INFO", "ISFT" and the entry length, four bytes each.
    AppendLe32(list, 12);            // chunk length
    list += "INFO";                  // list type
    list += "ISFT";                  // software name entry
    AppendLe32(list, 0);             // entry length: empty
  }
  std::string extension;
  if (header.Extensible) {
    // The 22 bytes are the valid bits (2), the channel mask (4) and the GUID (16).
    AppendLe16(extension, 22);                                      // 36: size of the extension
    AppendLe16(extension, header.BitsPerSample);                    // 38: valid bits per sample
    AppendLe32(extension, 4);                                       // 40: channel mask: front centre
    extension += Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,  // 44: sub-format GUID:
                        0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});  //     PCM
  }
  // An explicit DataLengthField changes just this one field. The RIFF length below still counts
  // the samples really written, so a test can make the two disagree.
  const uint32_t dataLength = header.DataLengthField.value_or(static_cast<uint32_t>(samples.size()));
  // Follows from the block align, not from the channels and bits, so a test that changes those
  // must set BlockAlign too: 8000 Hz with a block align of 4 gives 32000.
  const uint32_t bytesPerSecond = static_cast<uint32_t>(header.SampleRate) * header.BlockAlign;

  std::string file;
  file += "RIFF";                                                   // 0: RIFF identifier
  // The 36 bytes are "WAVE" (4), the plain format chunk with its chunk header (24) and the data
  // chunk's header (8). With 100 samples and no extras the field holds 136 and the file has 144
  // bytes.
  const std::size_t riffLength = 36 + extension.size() + list.size() + samples.size() + trailer.size();
  AppendLe32(file, static_cast<uint32_t>(riffLength));              // 4: length of what follows
  file += "WAVE";                                                   // 8: form type
  file += "fmt ";                                                   // 12: format chunk identifier
  AppendLe32(file, static_cast<uint32_t>(16 + extension.size()));  // 16: format chunk length
  // Extensible wins over whatever FormatTag the test has set.
  AppendLe16(file, header.Extensible ? 0xFFFE : header.FormatTag);  // 20: format tag
  AppendLe16(file, header.Channels);                                // 22: channel count
  AppendLe32(file, static_cast<uint32_t>(header.SampleRate));       // 24: sample rate in Hz
  AppendLe32(file, bytesPerSecond);                                 // 28: byte rate
  AppendLe16(file, header.BlockAlign);                              // 32: block align
  AppendLe16(file, header.BitsPerSample);                           // 34: bits per sample
  file += extension;                                                // 36: extensible format only
  file += list;                                                     // 36: optional LIST chunk
  file += "data";                                                   // 36: data chunk identifier
  AppendLe32(file, dataLength);                                     // 40: data chunk length
  file += samples;                                                  // 44: sample bytes
  file += trailer;
  return file;
}

// The samples are copied unchanged while the header marks them as signed, so silence is the byte 0
// here, not 128.
std::string ImpulseSampleFile(const std::string& samples) {
  std::string file;
  file += "IMPS";                                                   // 0: signature
  // The explicit length keeps the zero bytes, at which a plain literal would end: 8 characters and
  // 4 zeros fill the 12-byte field.
  file += std::string("TEST.ITS\0\0\0\0", 12);                      // 4: DOS file name
  file.push_back('\0');                                             // 16: always 0
  file.push_back(64);                                               // 17: global volume
  file.push_back(1);                                                // 18: flags: sample present, 8-bit
  file.push_back(64);                                               // 19: default volume
  // Replaces 11 zeros by 11 characters, so the field stays 26 bytes long and the later offsets
  // hold.
  file += std::string(26, '\0').replace(0, 11, "test sample");      // 20: sample name
  file.push_back(1);                                                // 46: convert flags: signed samples
  file.push_back(32);                                               // 47: default pan
  AppendLe32(file, static_cast<uint32_t>(samples.size()));          // 48: length in samples
  AppendLe32(file, 0);                                              // 52: loop begin
  AppendLe32(file, 0);                                              // 56: loop end
  AppendLe32(file, 8363);                                           // 60: C5 speed
  AppendLe32(file, 0);                                              // 64: sustain loop begin
  AppendLe32(file, 0);                                              // 68: sustain loop end
  // Must equal the size of this header, since the samples are appended right behind it.
  AppendLe32(file, 80);                                             // 72: offset of the sample data
  file.push_back(0);                                                // 76: vibrato speed
  file.push_back(0);                                                // 77: vibrato depth
  file.push_back(0);                                                // 78: vibrato rate
  file.push_back(0);                                                // 79: vibrato waveform
  return file + samples;                                            // 80: sample bytes
}

// The fields add up to 76 bytes before the signature, which comes last here. A field of another
// size would move both the signature and the samples.
std::string ScreamSampleFile(const std::string& samples) {
  std::string file;
  file.push_back(1);                                                // 0: instrument type, 1 = sample
  file += std::string("TEST.SMP\0\0\0\0", 12);                      // 1: DOS file name
  file += std::string(3, '\0');                                     // 13: memory segment
  AppendLe32(file, static_cast<uint32_t>(samples.size()));          // 16: length
  AppendLe32(file, 0);                                              // 20: loop begin
  AppendLe32(file, 0);                                              // 24: loop end
  file.push_back(64);                                               // 28: volume
  file.push_back(0);                                                // 29: reserved
  file.push_back(0);                                                // 30: packing, 0 = none
  file.push_back(0);                                                // 31: flags: mono, 8-bit, no loop
  AppendLe32(file, 8363);                                           // 32: C2 speed
  file += std::string(12, '\0');                                    // 36: reserved
  file += std::string(28, '\0').replace(0, 11, "test sample");      // 48: sample name
  file += "SCRS";                                                   // 76: signature
  return file + samples;                                            // 80: sample bytes
}

// Going through u8string tells the library that the bytes are UTF-8. A path made from a plain
// std::string would be read in the system's narrow encoding on Windows.
std::filesystem::path FsPath(const std::string& path) { return std::filesystem::path(std::u8string(path.begin(), path.end())); }

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string GenericUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// Works on the text alone: the path need not exist and symbolic links are not followed, so
// "a/../c" becomes "c" even where "a" is a link.
std::string NormalPath(const std::string& path) { return GenericUtf8(FsPath(path).lexically_normal()); }

// Tries it out with 0xFF and 0xFE, which occur in no UTF-8 text. Where native names are wide
// characters the conversion throws; where they are bytes it passes them on.
bool NamesMayBeAnyBytes() {
  try {
    (void)FsPath("take\xff\xfe.raw").native();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Throws when no folder can be made. The destructor does not run then, so it has no empty path_ to
// deal with.
TempDir::TempDir() {
  // $TMPDIR, else the system's folder for temporary files (/tmp, or the
  // user's Temp folder on Windows).
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) throw std::runtime_error("cannot find the folder for temporary files: " + error.message());
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "brasslark-test-" + std::to_string(random() % 1000000000000ULL);
    // Gives false without an error when the name is already taken, so a folder that another test
    // run made is not adopted and the next random name is tried.
    if (std::filesystem::create_directory(base / name, error)) {
      // The closing slash is what lets operator/ simply join the two strings.
      path_ = GenericUtf8(base / name) + "/";
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder: " + error.message());
}

// Works with error codes, because an exception leaving a destructor would end the program. What
// cannot be removed stays behind silently.
TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave folders without write permission behind; make them
  // removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(FsPath(path_), ignored);
       !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The permission must be added before the iterator moves on, as the next increment opens this
    // folder to go into it. Links are left out because the change would reach the folder they lead
    // to, perhaps outside this tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  // The iterator above visits what is in the folder but not the folder itself.
  std::filesystem::permissions(FsPath(path_), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(FsPath(path_), ignored);
}

// Binary mode keeps a byte 0x0A from becoming two bytes on Windows. An existing file is replaced.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check writes out what is still buffered, so that a full disk is noticed
  // too.
  out.close();
  if (!out) throw std::runtime_error("cannot write test file " + path);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) {
    // Does not end the test: the caller goes on with an empty string.
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Looks at the entry itself rather than where it leads, so a symbolic link whose target is gone
// still counts as there.
bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), error));
}

// Makes the last folder of the path only; its parent must exist. The result is also false when the
// folder was there before.
bool MakeFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::create_directory(FsPath(path), error);
}

// The target need not exist. A relative target is taken from the folder that holds the link, not
// from the working directory.
bool MakeSymbolicLink(const std::string& target, const std::string& link) {
  std::error_code error;
  std::filesystem::create_symlink(FsPath(target), FsPath(link), error);
  return !error;
}

// A folder that cannot be opened gives an empty list, just as an empty folder does.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(FsPath(folder), error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    names.push_back(Utf8(it->path().filename()));
  }
  // The system lists entries in no fixed order, so tests could not compare the list without this.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
