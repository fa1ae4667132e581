// A batch stopped by SIGINT, SIGTERM or SIGHUP, in both front ends: the real
// command line program, and the window's configuration (a driver program that
// presses Convert in the real window, whose batch runs on a worker thread
// beside Qt's threads). The program runs in a child process over a large
// pattern and gets the signal at a random moment, many times over. Whatever
// moment it is, it leaves every file whole: no temporary file, each output the
// old one or the complete new one, the common file its old content followed
// by whole pieces only. A signal that comes before the batch has ended ends
// the process, as that signal. Also when the destination folder has just been
// renamed away: the output being written then is undone in that folder,
// wherever it went.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "main/core/Files.h"
#include "support/SampleFiles.h"

extern char** environ;

namespace {

using namespace testsupport;

constexpr int Inputs = 60;
constexpr std::size_t SamplesPerInput = 40000;
constexpr int TriesPerCase = 24;
const std::string OldContent = "an output from an earlier run";

enum class FrontEnd { CommandLine, Window };

struct InterruptCase {
  std::string Name;
  int Signal;
  bool OneFile;
  FrontEnd Program;
  // The destination folder is renamed away just before the signal.
  bool MovesDestination = false;
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.Name; }

// The program on inputs/*.wav, at 8 bits per value, writing source text into
// the folder dest or a program for every input into the common file
// dest/all.prg; stdout and stderr thrown away. Returns its process id.
pid_t StartBatch(const TempDir& folder, const InterruptCase& c, const std::string& destFolder) {
  const std::string pattern = folder / "inputs/*.wav";
  const std::string dest = c.OneFile ? destFolder + "all.prg" : destFolder;
  std::vector<std::string> arguments;
  if (c.Program == FrontEnd::CommandLine) {
    arguments = {BRASSLARK_CLI_PATH, "-b", "8", "-d", dest, "-k", c.OneFile ? "prg" : "asm"};
    if (c.OneFile) arguments.push_back("-1");
    arguments.push_back(pattern);
  } else {
    // Settings of their own for every run: a run killed while saving them
    // can leave Qt's lock file half written, which holds up the next run
    // that saves there for half a minute.
    arguments = {BRASSLARK_WINDOW_DRIVER_PATH, pattern, dest, c.OneFile ? "prg" : "asm",
                 c.OneFile ? "one" : "files", destFolder + "settings.ini"};
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
  return child;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The child's status when it has ended already.
std::optional<int> EndedAlready(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, WNOHANG) == child) return status;
  return std::nullopt;
}

std::string InputName(int i) { return "take" + std::to_string(1000 + i) + ".wav"; }
std::string OutputName(int i) { return "take" + std::to_string(1000 + i) + ".asm"; }

int64_t SizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

bool HoldsTemporaryFile(const std::string& folder) {
  for (const std::string& name : FolderEntries(folder)) {
    if (brasslark::IsTemporaryFileName(name)) return true;
  }
  return false;
}

// How far a batch writing into dest had come, as its files show: an output
// written or being written, the last one complete. Outputs are written in the
// order of the inputs' names, and the old content is shorter than any new one.
struct Progress {
  bool Began = false;
  bool Ended = false;
};

Progress ProgressIn(const std::string& dest, bool oneFile, std::size_t wholeSize) {
  const auto oldSize = static_cast<int64_t>(OldContent.size());
  if (oneFile) {
    const int64_t size = SizeOf(dest + "all.prg");
    return {size > oldSize, size == oldSize + static_cast<int64_t>(wholeSize)};
  }
  return {SizeOf(dest + OutputName(0)) != oldSize || HoldsTemporaryFile(dest),
          SizeOf(dest + OutputName(Inputs - 1)) != oldSize};
}

// Outputs of an earlier run, standing where a batch writes.
void WriteOldOutputs(const std::string& dest, bool oneFile) {
  if (oneFile) {
    WriteFileBytes(dest + "all.prg", OldContent);
    return;
  }
  for (int i = 0; i < Inputs; ++i) WriteFileBytes(dest + OutputName(i), OldContent);
}

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::microseconds;

void PauseBetweenLooks() { std::this_thread::sleep_for(Microseconds(200)); }

// True when the batch writing into dest has written its first done outputs
// (pieces of the given size, into a common file), or has begun when done is 0.
bool HasWritten(const std::string& dest, bool oneFile, int done, std::size_t piece) {
  if (done == 0) return ProgressIn(dest, oneFile, std::string::npos).Began;
  const auto oldSize = static_cast<int64_t>(OldContent.size());
  if (oneFile) return SizeOf(dest + "all.prg") >= oldSize + static_cast<int64_t>(piece) * done;
  return SizeOf(dest + OutputName(done - 1)) != oldSize;
}

// Waits until HasWritten holds; the child's status instead when it ends
// first.
std::optional<int> WaitUntilWritten(pid_t child, const std::string& dest, bool oneFile, int done,
                                    std::size_t piece) {
  for (;;) {
    if (const std::optional<int> ended = EndedAlready(child)) return ended;
    if (HasWritten(dest, oneFile, done, piece)) return std::nullopt;
    PauseBetweenLooks();
  }
}

// An uninterrupted batch, watched through its files from its start: when its
// first output appeared, when the last one was complete (the common file
// grew for the last time), when its process had ended, and how.
struct Watched {
  Microseconds Began{};
  Microseconds Ended{};
  Microseconds Over{};
  int Status = 0;
};

Watched WatchBatch(pid_t child, const std::string& dest, bool oneFile) {
  const Clock::time_point started = Clock::now();
  Watched watched;
  bool begun = false;
  int64_t lastLook = -1;
  for (;;) {
    const std::optional<int> status = EndedAlready(child);
    const auto at = std::chrono::duration_cast<Microseconds>(Clock::now() - started);
    const Progress progress = ProgressIn(dest, oneFile, std::string::npos);
    if (progress.Began && !begun) {
      begun = true;
      watched.Began = at;
    }
    const int64_t look = oneFile ? SizeOf(dest + "all.prg") : (progress.Ended ? 1 : 0);
    if (look != lastLook) {
      lastLook = look;
      watched.Ended = at;
    }
    if (status) {
      watched.Over = at;
      watched.Status = *status;
      return watched;
    }
    PauseBetweenLooks();
  }
}

// Where two files' bytes first differ; npos when they are the same. Said
// instead of both whole files, which a failure would print (and diff).
std::size_t FirstDifference(const std::string& bytes, const std::string& expected) {
  const auto [at, expectedAt] = std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end());
  if (at == bytes.end() && expectedAt == expected.end()) return std::string::npos;
  return static_cast<std::size_t>(at - bytes.begin());
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

// The inputs of every batch here, made once for each suite.
class BatchInputs : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir;
    ::mkdir((*folder_ / "inputs").c_str(), 0777);
    for (int i = 0; i < Inputs; ++i) {
      WriteFileBytes(*folder_ / ("inputs/" + InputName(i)),
                     WaveFile(NoiseSamples(SamplesPerInput, static_cast<uint32_t>(i + 1))));
    }
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static TempDir* folder_;
};

TempDir* BatchInputs::folder_ = nullptr;

class InterruptTest : public BatchInputs, public testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, LeavesEveryFileWhole) {
  const InterruptCase& c = GetParam();
  const TempDir& folder = *folder_;

  // What an uninterrupted batch writes, and when.
  const std::string reference = folder / "reference/";
  ::mkdir(reference.c_str(), 0777);
  WriteOldOutputs(reference, c.OneFile);
  const Watched run = WatchBatch(StartBatch(folder, c, reference), reference, c.OneFile);
  ASSERT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << Describe(run.Status);
  // The common file: its old content, then a whole piece for every input.
  std::string whole;
  if (c.OneFile) {
    const std::string written = ReadFileBytes(reference + "all.prg");
    ASSERT_EQ(written.substr(0, OldContent.size()), OldContent);
    whole = written.substr(OldContent.size());
  }
  const std::size_t piece = whole.size() / Inputs;
  ASSERT_EQ(piece * Inputs, whole.size());

  std::mt19937 random(static_cast<unsigned>(c.Signal) * 7919u + (c.OneFile ? 1u : 0u) +
                      (c.Program == FrontEnd::Window ? 2u : 0u));
  // The command line starts in an instant: the signal comes at any moment
  // of its run. The window takes longer to open and to close than many a
  // batch takes; there the signal comes while one of the outputs is being
  // written: once the outputs before it are, at a moment within the time an
  // output takes.
  const Microseconds longest = c.Program == FrontEnd::Window ? (run.Ended - run.Began) / Inputs : run.Over;
  std::uniform_int_distribution<long long> moment(0, longest.count());
  std::uniform_int_distribution<int> outputsBefore(0, Inputs - 1);
  int beforeTheEnd = 0;
  int midBatch = 0;
  for (int attempt = 0; attempt < TriesPerCase; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const std::string dest = folder / ("dest" + std::to_string(attempt) + "/");
    ::mkdir(dest.c_str(), 0777);
    WriteOldOutputs(dest, c.OneFile);

    const pid_t child = StartBatch(folder, c, dest);
    std::optional<int> ended;
    if (c.Program == FrontEnd::Window) ended = WaitUntilWritten(child, dest, c.OneFile, outputsBefore(random), piece);
    if (!ended) std::this_thread::sleep_for(Microseconds(moment(random)));
    // Looked at before the signal goes, so that a batch seen unfinished was
    // unfinished when the signal came.
    if (!ended) ended = EndedAlready(child);
    const Progress progress = ProgressIn(dest, c.OneFile, whole.size());
    // Where the outputs are looked at afterwards.
    std::string outputs = dest;
    if (!ended && c.MovesDestination) {
      outputs = folder / ("moved" + std::to_string(attempt) + "/");
      EXPECT_EQ(::rename(dest.c_str(), outputs.c_str()), 0);
    }
    if (!ended) ::kill(child, c.Signal);
    const int status = ended ? *ended : WaitFor(child);
    // With its folder gone, the batch may reach its next output, and end
    // naming the folder, before the signal comes.
    const bool stoppedByMissingFolder = outputs != dest && WIFEXITED(status) && WEXITSTATUS(status) == 1;
    if (!ended && !progress.Ended) {
      ++beforeTheEnd;
      if (progress.Began) ++midBatch;
      EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == c.Signal) || stoppedByMissingFolder)
          << "signalled before the batch ended, then " << Describe(status);
    } else if (WIFSIGNALED(status)) {
      // A batch that had ended may still be stopped on its way out.
      EXPECT_EQ(WTERMSIG(status), c.Signal);
    } else {
      EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || stoppedByMissingFolder) << Describe(status);
    }

    for (const std::string& place : {dest, outputs}) {
      if (!PathExists(place)) continue;
      for (const std::string& name : FolderEntries(place)) {
        EXPECT_FALSE(brasslark::IsTemporaryFileName(name)) << place << name << " left behind";
      }
    }
    if (c.OneFile) {
      const std::string common = ReadFileBytes(outputs + "all.prg");
      ASSERT_GE(common.size(), OldContent.size());
      const std::size_t appended = common.size() - OldContent.size();
      EXPECT_EQ(appended % piece, 0u) << "a piece of " << piece << " bytes cut at " << appended % piece;
      EXPECT_EQ(FirstDifference(common, OldContent + whole.substr(0, appended)), std::string::npos)
          << "appended " << appended;
    } else {
      for (int i = 0; i < Inputs; ++i) {
        const std::string output = ReadFileBytes(outputs + OutputName(i));
        if (output != OldContent) {
          ASSERT_EQ(FirstDifference(output, ReadFileBytes(reference + OutputName(i))), std::string::npos)
              << OutputName(i) << " is neither old nor new";
        }
      }
    }
    std::filesystem::remove_all(dest);
    std::filesystem::remove_all(outputs);
  }
  for (int i = 0; i < Inputs; ++i) {
    ASSERT_EQ(ReadFileBytes(folder / ("inputs/" + InputName(i))),
              WaveFile(NoiseSamples(SamplesPerInput, static_cast<uint32_t>(i + 1))));
  }
  std::filesystem::remove_all(reference);
  // Most tries land before the batch has ended, most of those in its middle;
  // say how many did.
  std::printf("[ interrupted ] %d of %d runs signalled before the batch ended, %d of them mid-batch; signal %d\n",
              beforeTheEnd, TriesPerCase, midBatch, c.Signal);
}

class IgnoredInterruptTest : public BatchInputs {};

// Under nohup a closed terminal does not stop a batch: a hang-up that was
// ignored when the program started stays ignored, and every file converts.
TEST_F(IgnoredInterruptTest, HangUpIgnoredAtStartStaysIgnored) {
  const InterruptCase c{"HangUpIgnored", SIGHUP, false, FrontEnd::CommandLine};
  const std::string dest = *folder_ / "dest/";
  ::mkdir(dest.c_str(), 0777);
  WriteOldOutputs(dest, false);
  // The program inherits the ignored hang-up, as from nohup.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGHUP, &ignore, &before);
  const pid_t child = StartBatch(*folder_, c, dest);
  ::sigaction(SIGHUP, &before, nullptr);

  std::optional<int> status = WaitUntilWritten(child, dest, false, 0, 0);
  if (!status) {
    ::kill(child, SIGHUP);
    status = WaitFor(child);
  }
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(*status);
  for (int i = 0; i < Inputs; ++i) EXPECT_NE(ReadFileBytes(dest + OutputName(i)), OldContent) << OutputName(i);
}

// Each signal into separate outputs and into one common file.
std::vector<InterruptCase> CasesFor(FrontEnd program) {
  const std::pair<const char*, int> signals[] = {{"Interrupt", SIGINT}, {"Terminate", SIGTERM}, {"HangUp", SIGHUP}};
  std::vector<InterruptCase> cases;
  for (const auto& [name, signal] : signals) {
    cases.push_back({std::string(name) + "IntoFiles", signal, false, program});
    cases.push_back({std::string(name) + "IntoOneFile", signal, true, program});
  }
  cases.push_back({"InterruptIntoMovedFolder", SIGINT, false, program, true});
  return cases;
}

std::string CaseName(const testing::TestParamInfo<InterruptCase>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest, testing::ValuesIn(CasesFor(FrontEnd::CommandLine)), CaseName);
INSTANTIATE_TEST_SUITE_P(WindowSignals, InterruptTest, testing::ValuesIn(CasesFor(FrontEnd::Window)), CaseName);

}  // namespace
