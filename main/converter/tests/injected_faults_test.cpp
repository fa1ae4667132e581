// Every file operation of a real Convert press made to fail in turn, through
// the file layer's seam: the first operation, the second, and so on to the
// last, for each output kind, with and without the common file. After each
// failure the command has ended with the error's text, the inputs and every
// file that was there before are byte for byte as they were (the common file
// as it was, followed by the whole outputs of the inputs done before the
// failure), and no temporary file is left.
//
// Also here: files that change between two operations, a name that is not
// UTF-8, and paths longer than the system takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <climits>
#include <vector>

#include "main/converter/ConvertOptions.h"
#include "main/converter/OutputRoom.h"
#include "main/converter/RunPlan.h"
#include "main/core/FileError.h"
#include "main/core/FileSeam.h"
#include "main/core/Files.h"
#include "main/platform/SystemError.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace {

using namespace testsupport;
using brasslark::ConvertOptions;
using brasslark::FileError;
using brasslark::FileOperation;
using brasslark::OutputKind;
using brasslark::ScopedFileOperationHook;
using brasslark::platform::Cause;
using brasslark::platform::SystemError;

const char* const OperationNames[] = {"open",  "size",  "seek",   "read",     "create",
                                      "write", "close", "rename", "truncate", "open folder"};
const std::string OldOutput = "an output from an earlier run";
const std::string OldCommon = "the common file as it was";

// Every file below folder, by path, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(folder))) {
    if (entry.is_regular_file()) files[GenericUtf8(entry.path())] = ReadFileBytes(GenericUtf8(entry.path()));
  }
  return files;
}

std::vector<std::string> TemporaryFilesBelow(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(folder))) {
    if (brasslark::IsTemporaryFileName(Utf8(entry.path().filename()))) found.push_back(GenericUtf8(entry.path()));
  }
  return found;
}

struct KindCase {
  const char* Name;
  OutputKind Kind;
  bool OneFile;
  const char* Extension;  // of the separate outputs
};

class InjectedFaultTest : public testing::TestWithParam<KindCase> {
 protected:
  InjectedFaultTest() {
    options_.Kind = GetParam().Kind;
    options_.OneFile = GetParam().OneFile;
    options_.BitsPerSample = brasslark::StorageWidth::Bits4;
    inputText_ = dir_ / "in/*";
    options_.DestText = GetParam().OneFile ? dir_ / "out/all.bin" : dir_ / "out/";
  }

  // Three inputs that convert, in name order, and one too small to; an
  // earlier output stands in the place of the first input's output.
  void MakeFolder() {
    std::filesystem::remove_all(dir_ / "in");
    std::filesystem::remove_all(dir_ / "out");
    testsupport::MakeFolder(dir_ / "in");
    testsupport::MakeFolder(dir_ / "out");
    WriteFileBytes(dir_ / "in/a.wav", WaveFile(SineSamples(3000)));
    WriteFileBytes(dir_ / "in/b.raw", NoiseSamples(2000));
    WriteFileBytes(dir_ / "in/c.its", ImpulseSampleFile(RampSamples(700)));
    WriteFileBytes(dir_ / "in/d.raw", RampSamples(100));
    if (GetParam().OneFile) {
      WriteFileBytes(options_.DestText, OldCommon);
    } else {
      WriteFileBytes(dir_ / "out/a" + GetParam().Extension, OldOutput);
    }
  }

  TempDir dir_;
  std::string inputText_;
  ConvertOptions options_;
  brasslark::ConversionState conversions_ = CurrentConversionState(SixteenLevelConversion(), TopNibbleValueMap());
};

TEST_P(InjectedFaultTest, EveryFailingOperationLeavesEveryFileWhole) {
  // The run without a failure: its operations, and what it writes.
  MakeFolder();
  std::vector<FileOperation> operations;
  {
    ScopedFileOperationHook hook([&](FileOperation operation) {
      operations.push_back(operation);
      return SystemError();
    });
    RunConvert(inputText_, options_, conversions_);
  }
  const std::map<std::string, std::string> converted = FilesBelow(dir_ / "out");
  // Where the common file may end: before the first input and behind each one.
  std::set<std::size_t> wholeLengths{OldCommon.size()};
  if (GetParam().OneFile) {
    const std::string common = converted.at(options_.DestText);
    for (const char* input : {"a.wav", "b.raw", "c.its"}) {
      const std::string alone = dir_ / "alone.bin";
      std::remove(alone.c_str());
      ConvertOptions one = options_;
      one.DestText = alone;
      RunConvert(dir_ / "in/" + input, one, conversions_);
      wholeLengths.insert(*wholeLengths.rbegin() + ReadFileBytes(alone).size());
      std::remove(alone.c_str());
    }
    ASSERT_EQ(*wholeLengths.rbegin(), common.size());
  }

  int damaged = 0;
  for (std::size_t n = 1; n <= operations.size(); ++n) {
    const FileOperation failing = operations[n - 1];
    SCOPED_TRACE("operation " + std::to_string(n) + ", " + OperationNames[static_cast<int>(failing)]);
    MakeFolder();
    const std::map<std::string, std::string> before = FilesBelow(dir_.Path());
    const SystemError error = SystemError::Of(failing == FileOperation::Write ? Cause::DiskFull : Cause::DeviceFailure);
    std::string message;
    {
      std::size_t count = 0;
      ScopedFileOperationHook hook([&](FileOperation) { return ++count == n ? error : SystemError(); });
      try {
        RunConvert(inputText_, options_, conversions_);
      } catch (const FileError& thrown) {
        message = thrown.what();
      }
    }
    EXPECT_EQ(message.rfind(brasslark::FileErrorReason(error) + ": ", 0), 0u) << message;

    const std::map<std::string, std::string> after = FilesBelow(dir_.Path());
    for (const auto& [path, bytes] : before) {
      if (path == options_.DestText) continue;
      const auto now = after.find(path);
      const bool same = now != after.end() && (now->second == bytes || now->second == converted.at(path));
      // Inputs never change; an earlier output is the old one or the whole new one.
      if (path.rfind(dir_ / "in/", 0) == 0 ? now == after.end() || now->second != bytes : !same) {
        ADD_FAILURE() << path << " damaged";
        ++damaged;
      }
    }
    for (const auto& [path, bytes] : after) {
      if (before.count(path) != 0 || path == options_.DestText) continue;
      const auto expected = converted.find(path);
      if (expected == converted.end() || expected->second != bytes) {
        ADD_FAILURE() << path << " is not a whole output";
        ++damaged;
      }
    }
    if (GetParam().OneFile) {
      const std::string common = after.at(options_.DestText);
      if (wholeLengths.count(common.size()) == 0 || converted.at(options_.DestText).rfind(common, 0) != 0) {
        ADD_FAILURE() << "the common file holds " << common.size() << " bytes, not whole outputs";
        ++damaged;
      }
    }
    for (const std::string& left : TemporaryFilesBelow(dir_.Path())) {
      ADD_FAILURE() << left << " left behind";
      ++damaged;
    }
  }
  EXPECT_EQ(damaged, 0);
  std::map<std::string, int> byKind;
  for (FileOperation operation : operations) ++byKind[OperationNames[static_cast<int>(operation)]];
  std::string tally;
  for (const auto& [name, count] : byKind) tally += " " + name + " " + std::to_string(count);
  std::printf("[ faults ] %s: %zu operations made to fail (%s ), %d files damaged\n", GetParam().Name,
              operations.size(), tally.c_str() + 1, damaged);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InjectedFaultTest,
                         testing::Values(KindCase{"Program", OutputKind::Program, false, ".prg"},
                                         KindCase{"Data", OutputKind::Data, false, ""},
                                         KindCase{"Source", OutputKind::Source, false, ".asm"},
                                         KindCase{"ProgramIntoOneFile", OutputKind::Program, true, ""},
                                         KindCase{"DataIntoOneFile", OutputKind::Data, true, ""},
                                         KindCase{"SourceIntoOneFile", OutputKind::Source, true, ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- the file system changing under a run, and names it refuses -----------

class FileSystemEdgeTest : public testing::Test {
 protected:
  FileSystemEdgeTest() {
    testsupport::MakeFolder(dir_ / "in");
    testsupport::MakeFolder(dir_ / "out");
    options_.Kind = OutputKind::Data;
    options_.DestText = dir_ / "out/";
  }

  std::string RunExpectingError() { return testsupport::RunConvertExpectingError(inputText_, options_, conversions_, lines_); }

  TempDir dir_;
  std::string inputText_;
  ConvertOptions options_;
  brasslark::ConversionState conversions_ = CurrentConversionState(SixteenLevelConversion(), TopNibbleValueMap());
  std::vector<std::string> lines_;
};

TEST_F(FileSystemEdgeTest, MatchDeletedBeforeItsTurnIsSkipped) {
  WriteFileBytes(dir_ / "in/a.raw", RampSamples(300));
  WriteFileBytes(dir_ / "in/b.raw", RampSamples(300));
  inputText_ = dir_ / "in/*.raw";
  {
    // The first operation opens a.raw; by then the pattern has matched both.
    ScopedFileOperationHook hook([&](FileOperation) {
      std::remove((dir_ / "in/b.raw").c_str());
      return SystemError();
    });
    RunConvert(inputText_, options_, conversions_, lines_);
  }
  EXPECT_EQ(FolderEntries(options_.DestText), std::vector<std::string>{"a.raw"});
  EXPECT_EQ(lines_.back(), "2 file(s) processed.");
}

// The input is opened before anything else is asked of it, so one that goes
// away before its turn is a missing input like any other, not a failure.
TEST_F(FileSystemEdgeTest, InputDeletedJustBeforeItOpensIsReportedMissing) {
  const std::string input = dir_ / "in/a.raw";
  WriteFileBytes(input, RampSamples(300));
  WriteFileBytes(dir_ / "out/a.raw", OldOutput);
  inputText_ = input;
  {
    ScopedFileOperationHook hook([&](FileOperation) {
      std::remove(input.c_str());
      return SystemError();
    });
    RunConvert(inputText_, options_, conversions_, lines_);
  }
  EXPECT_EQ(lines_, (std::vector<std::string>{brasslark::RunFor(options_, conversions_).RoomLine,
                                              "Warning: " + input + " does not exist."}));
  EXPECT_EQ(FilesBelow(dir_ / "out"), (std::map<std::string, std::string>{{dir_ / "out/a.raw", OldOutput}}));
}

// The common file is looked for, found missing, and made by another program
// before this one creates it: it is appended to, not emptied.
TEST_F(FileSystemEdgeTest, CommonFileMadeMeanwhileByAnotherIsAppendedTo) {
  WriteFileBytes(dir_ / "in/a.raw", RampSamples(300));
  inputText_ = dir_ / "in/a.raw";
  options_.OneFile = true;
  options_.DestText = dir_ / "out/all.bin";
  RunConvert(inputText_, options_, conversions_, lines_);
  const std::string alone = ReadFileBytes(options_.DestText);
  std::remove(options_.DestText.c_str());
  lines_.clear();
  {
    ScopedFileOperationHook hook([&](FileOperation operation) {
      if (operation == FileOperation::Create && !PathExists(options_.DestText)) {
        WriteFileBytes(options_.DestText, OldCommon);
      }
      return SystemError();
    });
    RunConvert(inputText_, options_, conversions_, lines_);
  }
  EXPECT_EQ(ReadFileBytes(options_.DestText), OldCommon + alone);
  EXPECT_NE(std::find(lines_.begin(), lines_.end(), "Writing to " + options_.DestText + " (append)."), lines_.end());
}

TEST_F(FileSystemEdgeTest, NameThatIsNotUtf8IsKeptByteForByte) {
  if (!testsupport::NamesMayBeAnyBytes()) GTEST_SKIP() << "file names on this system are Unicode, never other bytes";
  const std::string name = "take\xff\xfe\x80.raw";
  WriteFileBytes(dir_ / "in/" + name, RampSamples(300));
  inputText_ = dir_ / "in/take*";
  RunConvert(inputText_, options_, conversions_, lines_);
  EXPECT_EQ(lines_[1], "Opened file " + (dir_ / "in/" + name));
  EXPECT_EQ(FolderEntries(options_.DestText), std::vector<std::string>{name});
}

// --- the destination folder moved away in the middle of a run -------------

// An output that has begun is finished, or undone, in the folder it began in,
// wherever that folder went; the next output goes to the path the user named:
// into a folder that now stands there, or, with none there, the run ends
// naming the folder as missing.
enum class Content { Old, New };
enum class Ending { Finished, FolderMissing, OutputFailed };
using ExpectedFiles = std::map<std::string, Content>;

struct MovedFolderCase {
  const char* Name;
  // The folder is moved just before this operation, the how-many-th time it
  // comes, and another folder made in its place or not.
  FileOperation MovedAt;
  int Occurrence;
  bool NewFolderInItsPlace;
  Cause FailWith;  // the error the operation then fails with, as this system gives it
  bool OneFile;
  ExpectedFiles InMovedFolder;
  ExpectedFiles AtOldPath;  // when a new folder is there
  Ending Ends;
};

void PrintTo(const MovedFolderCase& c, std::ostream* out) { *out << c.Name; }

class MovedFolderTest : public FileSystemEdgeTest, public testing::WithParamInterface<MovedFolderCase> {};

TEST_P(MovedFolderTest, EveryOutputIsWholeWhereverItsFolderWent) {
#ifdef _WIN32
  // A folder that holds an open file cannot be moved on Windows; one whose
  // only open handle is the program's is followed by it there, but wine,
  // which runs these tests, finds such a handle by the folder's old path.
  GTEST_SKIP() << "wine follows a moved folder by its old path, which Windows does not";
#endif
  const MovedFolderCase& c = GetParam();
  WriteFileBytes(dir_ / "in/a.raw", RampSamples(300));
  WriteFileBytes(dir_ / "in/b.raw", NoiseSamples(400));
  inputText_ = dir_ / "in/*.raw";
  // What each input converts to on its own.
  std::map<std::string, std::string> converted;
  ConvertOptions alone = options_;
  alone.DestText = dir_ / "alone/";
  testsupport::MakeFolder(alone.DestText);
  RunConvert(inputText_, alone, conversions_);
  for (const char* name : {"a.raw", "b.raw"}) converted[name] = ReadFileBytes(alone.DestText + name);
  std::filesystem::remove_all(alone.DestText);

  options_.OneFile = c.OneFile;
  if (c.OneFile) options_.DestText = dir_ / "out/all.bin";
  WriteFileBytes(dir_ / "out/a.raw", OldOutput);
  const std::string out = dir_ / "out";
  const std::string moved = dir_ / "moved";
  std::string error;
  {
    int seen = 0;
    ScopedFileOperationHook hook([&](FileOperation operation) {
      if (operation != c.MovedAt || ++seen != c.Occurrence) return SystemError();
      EXPECT_EQ(std::rename(out.c_str(), moved.c_str()), 0);
      if (c.NewFolderInItsPlace) testsupport::MakeFolder(out);
      return SystemError::Of(c.FailWith);
    });
    try {
      RunConvert(inputText_, options_, conversions_, lines_);
    } catch (const FileError& thrown) {
      error = thrown.what();
    }
  }
  switch (c.Ends) {
    case Ending::Finished:
      EXPECT_EQ(error, "");
      break;
    case Ending::FolderMissing:
      EXPECT_EQ(error, "The folder " + out + "/ does not exist.");
      break;
    case Ending::OutputFailed:
      EXPECT_EQ(error, brasslark::FileErrorReason(SystemError::Of(c.FailWith)) + ": " +
                           (c.OneFile ? options_.DestText : out + "/a.raw"));
      break;
  }
  const auto expected = [&](const std::string& folder, const ExpectedFiles& files) {
    std::map<std::string, std::string> bytes;
    for (const auto& [name, content] : files) {
      bytes[folder + "/" + name] = content == Content::Old ? OldOutput : converted.at(name);
    }
    return bytes;
  };
  EXPECT_EQ(FilesBelow(moved), expected(moved, c.InMovedFolder));
  if (c.NewFolderInItsPlace) {
    EXPECT_EQ(FilesBelow(out), expected(out, c.AtOldPath));
  } else {
    EXPECT_FALSE(PathExists(out));
  }
  EXPECT_EQ(TemporaryFilesBelow(dir_.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Moments, MovedFolderTest,
    testing::Values(
        MovedFolderCase{"BetweenTwoFiles", FileOperation::Open, 2, false, Cause::None, false, {{"a.raw", Content::New}}, {},
                        Ending::FolderMissing},
        MovedFolderCase{"BetweenTwoFilesNewFolderInItsPlace", FileOperation::Open, 2, true, Cause::None, false,
                        {{"a.raw", Content::New}}, {{"b.raw", Content::New}}, Ending::Finished},
        MovedFolderCase{"BeforeTheTemporaryFile", FileOperation::Create, 1, false, Cause::None, false, {{"a.raw", Content::New}},
                        {}, Ending::FolderMissing},
        MovedFolderCase{"WhileWriting", FileOperation::Write, 1, false, Cause::None, false, {{"a.raw", Content::New}}, {},
                        Ending::FolderMissing},
        MovedFolderCase{"BeforeTheRename", FileOperation::Rename, 1, false, Cause::None, false, {{"a.raw", Content::New}}, {},
                        Ending::FolderMissing},
        MovedFolderCase{"WhileWritingNewFolderInItsPlace", FileOperation::Write, 1, true, Cause::None, false,
                        {{"a.raw", Content::New}}, {{"b.raw", Content::New}}, Ending::Finished},
        MovedFolderCase{"WriteFailsAfterTheMove", FileOperation::Write, 1, false, Cause::DeviceFailure, false,
                        {{"a.raw", Content::Old}}, {}, Ending::OutputFailed},
        MovedFolderCase{"RenameFailsAfterTheMove", FileOperation::Rename, 1, true, Cause::DeviceFailure, false,
                        {{"a.raw", Content::Old}}, {}, Ending::OutputFailed},
        MovedFolderCase{"NewCommonFileRemovedAfterTheMove", FileOperation::Write, 1, false, Cause::DiskFull, true,
                        {{"a.raw", Content::Old}}, {}, Ending::OutputFailed}),
    [](const auto& info) { return std::string(info.param.Name); });

struct LongPathCase {
  const char* Name;
  bool InDestination;  // else in the pattern's folder
  bool OneFile;
};

// The longest path the system takes: Windows' NT names, which the program
// uses, go far beyond its old 260 characters (MAX_PATH).
#ifdef _WIN32
constexpr std::size_t LongestPath = 32767;
#else
constexpr std::size_t LongestPath = PATH_MAX;
#endif

class LongPathTest : public FileSystemEdgeTest, public testing::WithParamInterface<LongPathCase> {};

TEST_P(LongPathTest, EndsTheCommandWithTheSystemsReason) {
  // Longer than any path the system takes, though every part of it is short.
  std::string tooLong = dir_.Path();
  while (tooLong.size() <= LongestPath) tooLong += std::string(200, 'd') + "/";
  const std::string input = dir_ / "in/a.raw";
  WriteFileBytes(input, RampSamples(300));
  options_.OneFile = GetParam().OneFile;
  inputText_ = GetParam().InDestination ? input : tooLong + "*";
  if (GetParam().InDestination) options_.DestText = tooLong + (GetParam().OneFile ? "all.bin" : "");
  const std::string error = RunExpectingError();
  EXPECT_EQ(error, brasslark::FileErrorReason(SystemError::Of(Cause::NameTooLong)) + ": " +
                       (GetParam().InDestination ? options_.DestText + (GetParam().OneFile ? "" : "a.raw") : tooLong));
  EXPECT_EQ(ReadFileBytes(input), RampSamples(300));
  EXPECT_EQ(TemporaryFilesBelow(dir_.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Paths, LongPathTest,
                         testing::Values(LongPathCase{"Destination", true, false},
                                         LongPathCase{"CommonFile", true, true},
                                         LongPathCase{"PatternFolder", false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
