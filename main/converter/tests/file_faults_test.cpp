// Failing file operations, made to fail by real file-system conditions: a
// file size limit (the way a full disk refuses writes), /dev/full, folders
// that are missing or are files, links, pipes. Each must end the command with
// the user's words and leave every existing file as it was.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "main/converter/ConvertCommand.h"
#include "main/converter/RunPlan.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/OutputRoom.h"
#include "main/core/FileError.h"
#include "main/core/LogSink.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace {

using namespace testsupport;
using brasslark::ConvertOptions;
using brasslark::OutputKind;

// While it lives, no file of this process may grow beyond the given size: a
// write past it fails with EFBIG, as a write to a full disk fails with ENOSPC.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// While it lives, the process acts as the unprivileged user "nobody", so that
// permission bits stop it as they stop a user; the superuser would pass them.
// The saved user stays the superuser, which takes the process back at the end.
// Not running as the superuser, it changes nothing.
class ActingAsUnprivilegedUser {
 public:
  // folders: made open to everyone first, so that the user can reach them.
  explicit ActingAsUnprivilegedUser(const std::vector<std::string>& folders) {
    if (::geteuid() != 0) return;
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) return;
    for (const std::string& folder : folders) ::chmod(folder.c_str(), 0777);
    groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
    ::getgroups(static_cast<int>(groups_.size()), groups_.data());
    dropped_ = ::setgroups(0, nullptr) == 0 && ::setresgid(nobody->pw_gid, nobody->pw_gid, 0) == 0 &&
               ::setresuid(nobody->pw_uid, nobody->pw_uid, 0) == 0;
  }
  ~ActingAsUnprivilegedUser() {
    if (!dropped_) return;
    ::setresuid(0, 0, 0);
    ::setresgid(0, 0, 0);
    ::setgroups(groups_.size(), groups_.data());
  }
  ActingAsUnprivilegedUser(const ActingAsUnprivilegedUser&) = delete;
  ActingAsUnprivilegedUser& operator=(const ActingAsUnprivilegedUser&) = delete;

 private:
  std::vector<gid_t> groups_;
  bool dropped_ = false;
};

class FileFaultTest : public ::testing::Test {
 protected:
  FileFaultTest() {
    options_.DestText = dir_ / "out/";
    options_.Kind = OutputKind::Data;
    ::mkdir((dir_ / "out").c_str(), 0777);
  }

  std::string Input(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ / name;
    WriteFileBytes(path, bytes);
    return path;
  }

  // Runs the command, which must end with a FileError; returns its text.
  std::string RunExpectingError(const std::string& inputText) {
    inputText_ = inputText;
    return testsupport::RunConvertExpectingError(inputText_, options_, conversions_, lines_);
  }

  // The line a press begins with: the room its output kind leaves.
  std::string Room() const {
    return brasslark::RunFor(options_, conversions_).RoomLine;
  }

  // The room line and the warnings the run says before its first file.
  std::vector<std::string> PlanLines() const {
    const brasslark::RunPlan plan = brasslark::RunFor(options_, conversions_);
    std::vector<std::string> lines{plan.RoomLine};
    for (const std::string& warning : plan.Warnings) lines.push_back("Warning: " + warning);
    return lines;
  }

  TempDir dir_;
  std::string inputText_;
  ConvertOptions options_;
  brasslark::ConversionState conversions_ = CurrentConversionState(SixteenLevelConversion(), TopNibbleValueMap());
  std::vector<std::string> lines_;
};

TEST_F(FileFaultTest, WaveLengthBeyondFileIsReadErrorWithoutOutput) {
  testsupport::WaveHeader header;
  header.DataLengthField = 1000;
  const std::string input = Input("long.wav", WaveFile(ConstantSamples(300, 0), header));
  EXPECT_EQ(RunExpectingError(input), "Read beyond end of file: " + input);
  EXPECT_EQ(lines_, (std::vector<std::string>{Room(), "Opened file " + input, "File size  : 344",
                                              "File format: Wave (8,000 Hz)"}));
  EXPECT_EQ(FolderEntries(options_.DestText), std::vector<std::string>{});
}

TEST_F(FileFaultTest, ErrorEndsPatternRunWithoutCountLine) {
  const std::string input = Input("b.wav", WaveFile(ConstantSamples(300, 0), {.DataLengthField = 1000}));
  Input("a.raw", ConstantSamples(256, 0));
  Input("c.raw", ConstantSamples(256, 0));
  EXPECT_EQ(RunExpectingError(dir_ / "*.*"), "Read beyond end of file: " + input);
  EXPECT_EQ(lines_.back(), "File format: Wave (8,000 Hz)");
  EXPECT_EQ(FolderEntries(options_.DestText), std::vector<std::string>{"a.raw"});
}

// The error names the destination as the cause when it is one: a folder that
// is not there, or a folder where All into 1 file needs a file.
struct DestinationCase {
  const char* name;
  bool oneFile;
  const char* dest;    // behind the temporary folder
  const char* before;  // the error: this, the path behind the temporary folder, and after
  const char* path;
  const char* after;
};

class DestinationFaultTest : public FileFaultTest, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(DestinationFaultTest, EndsCommandNamingTheCause) {
  const DestinationCase& c = GetParam();
  WriteFileBytes(dir_ / "plain", "PLAIN");
  ::mkdir((dir_ / "out/sub-a.raw").c_str(), 0777);
  options_.OneFile = c.oneFile;
  options_.DestText = dir_ / c.dest;
  const std::string input = Input("a.raw", ConstantSamples(256, 0));
  EXPECT_EQ(RunExpectingError(input), c.before + (dir_ / c.path) + c.after);
  std::vector<std::string> expected = PlanLines();
  for (const std::string& line : {"Opened file " + input, std::string("File size  : 256"), std::string("Raw file")}) {
    expected.push_back(line);
  }
  EXPECT_EQ(lines_, expected);
  EXPECT_EQ(ReadFileBytes(dir_ / "plain"), "PLAIN");
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, DestinationFaultTest,
    ::testing::Values(
        DestinationCase{"FolderMissing", false, "missing/", "The folder ", "missing/", " does not exist."},
        DestinationCase{"FolderTwoDeepMissing", false, "missing/deeper/", "The folder ", "missing/deeper/",
                        " does not exist."},
        DestinationCase{"FolderIsAFile", false, "plain/", "The folder ", "plain/", " does not exist."},
        DestinationCase{"PrefixInMissingFolder", false, "missing/take-", "The folder ", "missing/",
                        " does not exist."},
        DestinationCase{"OneFileInMissingFolder", true, "missing/all.bin", "The folder ", "missing/",
                        " does not exist."},
        DestinationCase{"OneFileIsAFolder", true, "out", "", "out/",
                        " is a folder; All into 1 file needs a file name."},
        DestinationCase{"OneFileIsAFolderNamedAsOne", true, "out/", "", "out/",
                        " is a folder; All into 1 file needs a file name."},
        DestinationCase{"OutputNameIsAFolder", false, "out/sub-", "File access denied: ", "out/sub-a.raw", ""}),
    [](const ::testing::TestParamInfo<DestinationCase>& info) { return std::string(info.param.name); });

// A folder that went away after the first file: the next output names it.
TEST_F(FileFaultTest, FolderGoneBetweenTwoFilesIsNamed) {
  Input("a.raw", ConstantSamples(256, 0));
  Input("b.raw", ConstantSamples(256, 0));
  inputText_ = dir_ / "*.raw";
  struct RemovingFolder : brasslark::ConvertProgress {
    void FilesDone(std::size_t done, std::size_t) override {
      if (done == 1) ::rename(folder.c_str(), (folder + "-moved").c_str());
    }
    bool StopRequested() override { return false; }
    std::string folder;
  } progress;
  progress.folder = dir_ / "out";
  brasslark::CollectingLogSink sink;
  try {
    brasslark::RunConvertCommand(inputText_, options_, conversions_, sink, &progress);
    FAIL() << "the command ended without an error";
  } catch (const brasslark::FileError& error) {
    EXPECT_EQ(std::string(error.what()), "The folder " + options_.DestText + " does not exist.");
  }
  EXPECT_EQ(FolderEntries(dir_ / "out-moved/"), std::vector<std::string>{"a.raw"});
}

// A folder that cannot be looked into may hold the destination: refused
// access is told as such, never as a missing folder.
TEST_F(FileFaultTest, FolderBehindALockedOneIsAccessDenied) {
  ::mkdir((dir_ / "locked").c_str(), 0777);
  options_.DestText = dir_ / "locked/inner/";
  const std::string input = Input("a.raw", ConstantSamples(256, 0));
  std::string error;
  ::chmod((dir_ / "locked").c_str(), 0);
  {
    ActingAsUnprivilegedUser user({dir_.Path()});
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
    error = RunExpectingError(input);
  }
  ::chmod((dir_ / "locked").c_str(), 0777);
  EXPECT_EQ(error, "File access denied: " + options_.DestText + "a.raw");
}

TEST_F(FileFaultTest, ReadOnlyFolderIsAccessDenied) {
  const std::string input = Input("a.raw", ConstantSamples(256, 0));
  std::string error;
  {
    ActingAsUnprivilegedUser user({dir_.Path()});
    ::chmod(options_.DestText.c_str(), 0555);
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
    error = RunExpectingError(input);
  }
  EXPECT_EQ(error, "File access denied: " + options_.DestText + "a.raw");
  EXPECT_EQ(FolderEntries(options_.DestText), std::vector<std::string>{});
}

TEST_F(FileFaultTest, ReadOnlyFileIsAccessDenied) {
  // The folder takes new files; the one output file in it is write-protected.
  const std::string output = options_.DestText + "a.raw";
  WriteFileBytes(output, "protected");
  ::chmod(output.c_str(), 0444);
  const std::string input = Input("a.raw", ConstantSamples(256, 0));
  std::string error;
  {
    ActingAsUnprivilegedUser user({dir_.Path(), options_.DestText});
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
    error = RunExpectingError(input);
  }
  EXPECT_EQ(error, "File access denied: " + output);
  EXPECT_EQ(lines_.back(), "Raw file");
  EXPECT_EQ(ReadFileBytes(output), "protected");
  EXPECT_EQ(FolderEntries(options_.DestText), std::vector<std::string>{"a.raw"});
}

TEST_F(FileFaultTest, DeviceOutputIsWrittenInPlace) {
  // An input named "full" converted as data into /dev/ writes /dev/full,
  // which refuses every byte: the device itself was written to.
  options_.DestText = "/dev/";
  const std::string input = Input("full", ConstantSamples(256, 0));
  EXPECT_EQ(RunExpectingError(input), "Disk full: /dev/full");
  EXPECT_EQ(lines_[4], "Opened /dev/full (new file).");
  struct stat info {};
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(FileFaultTest, OneFileOnFullDevice) {
  options_.OneFile = true;
  options_.DestText = "/dev/full";
  const std::string input = Input("a.raw", ConstantSamples(256, 0));
  EXPECT_EQ(RunExpectingError(input), "Disk full: /dev/full");
  EXPECT_EQ(lines_[4], "Writing to /dev/full (append).");
}

TEST_F(FileFaultTest, DiskFullKeepsTheFileBeingReplaced) {
  const std::string output = options_.DestText + "a.raw";
  WriteFileBytes(output, "previous conversion");
  const std::string input = Input("a.raw", NoiseSamples(100000));
  {
    FileSizeLimit limit(50000);
    EXPECT_EQ(RunExpectingError(input), "Disk full: " + output);
  }
  EXPECT_EQ(lines_[4], "Opened " + output + " (new file).");
  EXPECT_EQ(ReadFileBytes(output), "previous conversion");
  EXPECT_EQ(FolderEntries(options_.DestText), std::vector<std::string>{"a.raw"});
}

TEST_F(FileFaultTest, DiskFullCutsCommonFileBackToItsLength) {
  options_.OneFile = true;
  options_.DestText = dir_ / "out/all.prg";
  options_.Kind = OutputKind::Program;
  const std::string earlier = NoiseSamples(1000, 3);
  WriteFileBytes(options_.DestText, earlier);
  const std::string input = Input("a.raw", NoiseSamples(100000));
  {
    FileSizeLimit limit(earlier.size() + 500);
    EXPECT_EQ(RunExpectingError(input), "Disk full: " + options_.DestText);
  }
  // Behind the warning that the program holds only a part of the input.
  EXPECT_EQ(lines_[5], "Writing to " + options_.DestText + " (append).");
  EXPECT_EQ(ReadFileBytes(options_.DestText), earlier);
}

TEST_F(FileFaultTest, DiskFullRemovesNewCommonFile) {
  options_.OneFile = true;
  options_.DestText = dir_ / "out/all.bin";
  const std::string input = Input("a.raw", NoiseSamples(100000));
  {
    FileSizeLimit limit(500);
    EXPECT_EQ(RunExpectingError(input), "Disk full: " + options_.DestText);
  }
  EXPECT_EQ(lines_[4], "Writing to " + options_.DestText + " (new file).");
  EXPECT_EQ(FolderEntries(options_.DestText.substr(0, options_.DestText.rfind('/'))), std::vector<std::string>{});
}

TEST_F(FileFaultTest, ReplacedFileKeepsItsPermissions) {
  const std::string output = options_.DestText + "a.raw";
  WriteFileBytes(output, "old");
  ::chmod(output.c_str(), 0640);
  inputText_ = Input("a.raw", ConstantSamples(256, 0x30));
  RunConvert(inputText_, options_, conversions_);
  struct stat info {};
  ASSERT_EQ(::stat(output.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(output), ConstantSamples(256, 0x03));
}

TEST_F(FileFaultTest, LinkIsFollowedAndItsTargetReplaced) {
  ::mkdir((dir_ / "store").c_str(), 0777);
  WriteFileBytes(dir_ / "store/kept.bin", "old");
  ::symlink("../store/kept.bin", (options_.DestText + "a.raw").c_str());
  ::symlink("../store/new.bin", (options_.DestText + "b.raw").c_str());  // target not there yet
  inputText_ = Input("a.raw", ConstantSamples(256, 0x30));
  RunConvert(inputText_, options_, conversions_);
  inputText_ = Input("b.raw", ConstantSamples(256, 0x40));
  RunConvert(inputText_, options_, conversions_);
  struct stat info {};
  ASSERT_EQ(::lstat((options_.DestText + "a.raw").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFileBytes(dir_ / "store/kept.bin"), ConstantSamples(256, 0x03));
  EXPECT_EQ(ReadFileBytes(dir_ / "store/new.bin"), ConstantSamples(256, 0x04));
  EXPECT_EQ(FolderEntries(dir_ / "store"), (std::vector<std::string>{"kept.bin", "new.bin"}));
}

TEST_F(FileFaultTest, PipeIsWrittenInPlace) {
  const std::string pipe = options_.DestText + "a.raw";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  std::string received;
  std::thread reader([&] {
    const int fd = ::open(pipe.c_str(), O_RDONLY);
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, got);
    ::close(fd);
  });
  inputText_ = Input("a.raw", ConstantSamples(300, 0x50));
  RunConvert(inputText_, options_, conversions_);
  reader.join();
  EXPECT_EQ(received, ConstantSamples(300, 0x05));
  struct stat info {};
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(FileFaultTest, PipeAsInputIsTooSmallRatherThanWaitedFor) {
  const std::string pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  inputText_ = pipe;
  EXPECT_EQ(RunConvert(inputText_, options_, conversions_),
            (std::vector<std::string>{Room(), "Opened file " + pipe, "File size  : 0",
                                      "File is too small, conversion cancelled."}));
}

}  // namespace
