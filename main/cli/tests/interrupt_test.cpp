// A batch stopped by SIGINT, SIGTERM or SIGHUP: the real command line program
// runs in a child process over a large pattern and gets the signal at a
// random moment, many times over. Whatever moment it is, the process ends by
// that signal and leaves every file whole: no temporary file, each output the
// old one or the complete new one, the common file its old content followed
// by whole pieces only.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <csignal>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "main/core/Files.h"
#include "support/SampleFiles.h"

extern char** environ;

namespace {

using namespace testsupport;

constexpr int Inputs = 60;
constexpr std::size_t SamplesPerInput = 40000;
constexpr int TriesPerCase = 20;
const std::string OldContent = "an output from an earlier run";

// The program on inputs/*.wav with the given options and destination, stdout
// and stderr thrown away. Returns its process id.
pid_t StartBatch(const TempDir& folder, const std::vector<std::string>& options, const std::string& dest) {
  std::vector<std::string> arguments{BRASSLARK_CLI_PATH, "-b", "8", "-d", dest};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(folder / "inputs/*.wav");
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

std::string InputName(int i) { return "take" + std::to_string(1000 + i) + ".wav"; }

struct InterruptCase {
  const char* Name;
  int Signal;
  bool OneFile;
};

class InterruptTest : public testing::TestWithParam<InterruptCase> {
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

  static std::vector<std::string> Options(const InterruptCase& c) {
    if (c.OneFile) return {"-k", "prg", "-1"};
    return {"-k", "asm"};
  }
  static std::string OutputName(int i) { return "take" + std::to_string(1000 + i) + ".asm"; }

  static TempDir* folder_;
};

TempDir* InterruptTest::folder_ = nullptr;

TEST_P(InterruptTest, LeavesEveryFileWhole) {
  const InterruptCase& c = GetParam();
  const TempDir& folder = *folder_;

  // What an uninterrupted batch writes, and how long it takes.
  const std::string reference = folder / "reference/";
  ::mkdir(reference.c_str(), 0777);
  const auto started = std::chrono::steady_clock::now();
  const int referenceStatus = WaitFor(StartBatch(folder, Options(c), c.OneFile ? reference + "all.prg" : reference));
  const auto duration = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(WIFEXITED(referenceStatus) && WEXITSTATUS(referenceStatus) == 0);
  const std::string whole = c.OneFile ? ReadFileBytes(reference + "all.prg") : std::string();
  const std::size_t piece = whole.size() / Inputs;
  ASSERT_EQ(piece * Inputs, whole.size());

  std::mt19937 random(static_cast<unsigned>(c.Signal) * 7919u + (c.OneFile ? 1u : 0u));
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  std::uniform_int_distribution<long long> moment(0, longest);
  int stoppedBySignal = 0;
  for (int attempt = 0; attempt < TriesPerCase; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const std::string dest = folder / ("dest" + std::to_string(attempt) + "/");
    ::mkdir(dest.c_str(), 0777);
    // Outputs of an earlier run stand where this batch writes.
    if (c.OneFile) {
      WriteFileBytes(dest + "all.prg", OldContent);
    } else {
      for (int i = 0; i < Inputs; ++i) WriteFileBytes(dest + OutputName(i), OldContent);
    }

    const pid_t child = StartBatch(folder, Options(c), c.OneFile ? dest + "all.prg" : dest);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, c.Signal);
    const int status = WaitFor(child);
    // A batch that finished before the signal came is whole all the same.
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), c.Signal);
      ++stoppedBySignal;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    for (const std::string& name : FolderEntries(dest)) {
      EXPECT_FALSE(brasslark::IsTemporaryFileName(name)) << name << " left behind";
    }
    if (c.OneFile) {
      const std::string common = ReadFileBytes(dest + "all.prg");
      ASSERT_GE(common.size(), OldContent.size());
      const std::size_t appended = common.size() - OldContent.size();
      EXPECT_EQ(appended % piece, 0u) << "a piece of " << piece << " bytes cut at " << appended % piece;
      EXPECT_EQ(common, OldContent + whole.substr(0, appended)) << "appended " << appended;
    } else {
      for (int i = 0; i < Inputs; ++i) {
        const std::string output = ReadFileBytes(dest + OutputName(i));
        if (output != OldContent) {
          ASSERT_EQ(output, ReadFileBytes(reference + OutputName(i))) << OutputName(i) << " is neither old nor new";
        }
      }
    }
    std::filesystem::remove_all(dest);
  }
  for (int i = 0; i < Inputs; ++i) {
    ASSERT_EQ(ReadFileBytes(folder / ("inputs/" + InputName(i))),
              WaveFile(NoiseSamples(SamplesPerInput, static_cast<uint32_t>(i + 1))));
  }
  std::filesystem::remove_all(reference);
  // Most tries land in the middle of the batch; say how many did.
  std::printf("[ interrupted ] %d of %d runs ended by signal %d\n", stoppedBySignal, TriesPerCase, c.Signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest,
                         testing::Values(InterruptCase{"InterruptIntoFiles", SIGINT, false},
                                         InterruptCase{"InterruptIntoOneFile", SIGINT, true},
                                         InterruptCase{"TerminateIntoFiles", SIGTERM, false},
                                         InterruptCase{"TerminateIntoOneFile", SIGTERM, true},
                                         InterruptCase{"HangUpIntoFiles", SIGHUP, false},
                                         InterruptCase{"HangUpIntoOneFile", SIGHUP, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
