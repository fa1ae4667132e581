// One whole Convert press on a file of any bytes, in a folder of its own.
// The first two bytes choose the options; the rest is the input file.
// Whatever the bytes, and whether the command ends normally or with an error:
// nothing outside the destination changes, no temporary file is left, the
// input is unchanged, and after an error an existing output or common file
// is as it was.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/converter/ConvertCommand.h"
#include "main/core/FileError.h"
#include "main/core/Files.h"

namespace {

// Two, four, nine, sixteen and seventeen values, and one of unreadable runs
// with a player table that does not match.
constexpr std::string_view Definitions =
    "Two\r\n128;128\r\n$90,$98\r\n"
    "Four\r\n64;64;64;64\r\n$90,$92,$94,$96\r\n"
    "Nine\r\n28;28;28;28;28;28;28;28;32\r\n$90,$91,$92,$93,$94,$95,$96,$97,$98\r\n"
    "Sixteen\r\n16;16;16;16;16;16;16;16;16;16;16;16;16;16;16;16\r\n0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n"
    "Seventeen\r\n15;15;15;15;15;15;15;15;15;15;15;15;15;15;15;15;16\r\n1\r\n"
    "Broken\r\n100;x;;-5;200\r\n$90\r\n";

const std::string OldOutput = "an output that was there before";
const std::string OldCommon = "a common file that was there before";
const std::string Untouchable = "a file beside the destination";

std::string folder;

void RemoveFolder() { std::filesystem::remove_all(folder); }

void MakeFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/brasslark-fuzz-XXXXXX";
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
  folder = pattern + "/";
  std::atexit(RemoveFolder);
  FUZZ_CHECK(::mkdir((folder + "in").c_str(), 0777) == 0);
  FUZZ_CHECK(::mkdir((folder + "out").c_str(), 0777) == 0);
}

// Empties the destination folder: cheaper than making the folders afresh for
// every input.
void EmptyFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  FUZZ_CHECK(dir != nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") FUZZ_CHECK(::unlink((path + name).c_str()) == 0);
  }
  ::closedir(dir);
}

void Write(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  FUZZ_CHECK(std::fclose(file) == 0);
}

std::string Read(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "<missing>";
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().string()] = Read(entry.path().string());
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  if (folder.empty()) MakeFolder();
  EmptyFolder(folder + "out/");

  // Byte 0: kind, one file, width, speed source, an output already there.
  // Byte 1: the conversion, and whether the input is named by a pattern.
  const uint8_t choice = data[0];
  const uint8_t more = data[1];
  brasslark::ConvertOptions options;
  options.Kind = static_cast<brasslark::OutputKind>(choice % 3);
  options.OneFile = (choice & 0x04) != 0;
  options.BitsPerSample = static_cast<brasslark::StorageWidth>(1 << ((choice >> 3) & 3));
  options.Speed = (choice & 0x20) != 0 ? brasslark::SpeedSource::SampleRate : brasslark::SpeedSource::SpeedText;
  options.SpeedText = (choice & 0x80) != 0 ? "$80" : "oops";
  const bool outputThere = (choice & 0x40) != 0;
  const std::string inputName = "sample.wav";
  const std::string input = folder + "in/" + inputName;
  const std::string inputText = (more & 0x80) != 0 ? folder + "in/*" : input;
  options.DestText = options.OneFile ? folder + "out/all.bin" : folder + "out/";

  Write(input, std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  Write(folder + "beside", Untouchable);
  if (outputThere) {
    Write(options.OneFile ? options.DestText : folder + "out/sample.prg", options.OneFile ? OldCommon : OldOutput);
    if (!options.OneFile) {
      Write(folder + "out/sample.wav", OldOutput);
      Write(folder + "out/sample.asm", OldOutput);
    }
  }
  const std::map<std::string, std::string> before = Snapshot();

  brasslark::DiscardingLogSink sink;
  brasslark::ConversionState state;
  state.Conversions = brasslark::ParseConversions(Definitions, sink);
  const int count = state.ConversionCount();
  state.SelectConversion(1 + (more & 0x7F) % count, sink);
  const brasslark::WidthButtons buttons = brasslark::WidthButtonsFor(state.CurrentConversion().ValueCount);
  if (brasslark::BitsOf(options.BitsPerSample) < brasslark::BitsOf(buttons.CheckedBits)) {
    options.BitsPerSample = buttons.CheckedBits;
  }

  bool failed = false;
  try {
    brasslark::RunConvertCommand(inputText, options, state, sink);
  } catch (const brasslark::FileError&) {
    failed = true;
  }

  const std::map<std::string, std::string> after = Snapshot();
  const std::string outputFolder = folder + "out/";
  for (const auto& [path, bytes] : before) {
    const auto now = after.find(path);
    if (path.rfind(outputFolder, 0) != 0 || failed) {
      // The input, the file beside the destination, and after an error every
      // output that was there, are as they were.
      FUZZ_CHECK(now != after.end());
      FUZZ_CHECK(now->second == bytes);
    } else if (options.OneFile) {
      // The common file grows; what it held stays at its front.
      FUZZ_CHECK(now != after.end());
      FUZZ_CHECK(now->second.rfind(bytes, 0) == 0);
    }
  }
  for (const auto& [path, bytes] : after) {
    const std::string name = std::filesystem::path(path).filename().string();
    FUZZ_CHECK(!brasslark::IsTemporaryFileName(name));
    // Nothing new appears outside the destination folder.
    if (path.rfind(outputFolder, 0) != 0) FUZZ_CHECK(before.count(path) == 1);
  }
  return 0;
}
