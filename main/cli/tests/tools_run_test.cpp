// tools/run without a display: one line that says how to go on, exit 1, and
// nothing built or installed first.

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "support/SampleFiles.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;

struct NoDisplayCase {
  const char* name;
  const char* environment;  // how the display variables are left
};

class ToolsRunTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(ToolsRunTest, SaysHowToGoOnAndExits1) {
  TempDir dir;
  const std::string out = dir / "out.txt";
  const std::string err = dir / "err.txt";
  // A build folder that does not exist: building anything would make it.
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
                              GetParam().environment + " BRASSLARK_BUILD_DIR='" + (dir / "build") +
                              "' bash '" BRASSLARK_SOURCE_DIR "/tools/run' >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFileBytes(out), "");
  const std::string line = ReadFileBytes(err);
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  EXPECT_NE(line.find("no display"), std::string::npos) << line;
  EXPECT_NE(line.find("xvfb-run -a bash tools/run"), std::string::npos) << line;
  EXPECT_NE(line.find("brasslark-cli --help"), std::string::npos) << line;
  EXPECT_FALSE(testsupport::PathExists(dir / "build"));
}

INSTANTIATE_TEST_SUITE_P(Environments, ToolsRunTest,
                         ::testing::Values(NoDisplayCase{"Unset", ""}, NoDisplayCase{"Empty", "DISPLAY= WAYLAND_DISPLAY="}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
