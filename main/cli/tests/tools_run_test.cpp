// tools/run without a display: it says so in one line, builds both programs,
// and shows the window on a virtual display. The window is asked for a
// picture of itself (its --screenshot option, with settings of its own in a
// scratch folder) so that it ends by itself once it is on that display.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/wait.h>

#include "support/SampleFiles.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;

// The folder the programs under test were built in, which tools/run builds
// into again (nothing is left to do there).
std::string BuildFolder() {
  const std::string cli = BRASSLARK_CLI_PATH;
  return cli.substr(0, cli.rfind('/'));
}

// Width and height of a PNG file, from its IHDR chunk; 0 x 0 for anything else.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
  const std::string signature = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, signature.size(), signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  const auto be32 = [&](std::size_t at) {
    return uint32_t{static_cast<uint8_t>(bytes[at])} << 24 | uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16 |
           uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8 | uint32_t{static_cast<uint8_t>(bytes[at + 3])};
  };
  return {be32(16), be32(20)};
}

struct NoDisplayCase {
  const char* name;
  const char* environment;  // how the display variables are left
};

class ToolsRunTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(ToolsRunTest, BuildsBothAndShowsTheWindowOnAVirtualDisplay) {
  TempDir dir;
  const std::string out = dir / "out.txt";
  const std::string err = dir / "err.txt";
  const std::string picture = dir / "window.png";
  const std::string build = BuildFolder();
  // Under the sanitizers the window is leak-checked as everywhere, but for
  // what the X11 platform's D-Bus library keeps (window_on_display.supp).
  const std::string suppressions = "LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=" BRASSLARK_SOURCE_DIR
                                   "/main/cli/tests/window_on_display.supp\" ";
  const std::string command = suppressions + "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                              GetParam().environment + " XDG_CONFIG_HOME='" + (dir / "config") +
                              "' BRASSLARK_BUILD_DIR='" + build + "' bash '" BRASSLARK_SOURCE_DIR
                              "/tools/run' --screenshot '" + picture + "' >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFileBytes(err);
  // Its first line on stderr says what happens and how to go on without a
  // window; the window's own lines may follow it.
  const std::string said = ReadFileBytes(err);
  const std::string line = said.substr(0, said.find('\n'));
  EXPECT_NE(line.find("no display"), std::string::npos) << said;
  EXPECT_NE(line.find("virtual display"), std::string::npos) << said;
  EXPECT_NE(line.find("brasslark-cli --help"), std::string::npos) << said;
  EXPECT_TRUE(testsupport::PathExists(build + "/brasslark"));
  EXPECT_TRUE(testsupport::PathExists(build + "/brasslark-cli"));
  // The window at its designed size, drawn on the virtual display.
  EXPECT_EQ(PngSize(ReadFileBytes(picture)), std::make_pair(uint32_t{576}, uint32_t{529}));
}

INSTANTIATE_TEST_SUITE_P(Environments, ToolsRunTest,
                         ::testing::Values(NoDisplayCase{"Unset", ""}, NoDisplayCase{"Empty", "DISPLAY= WAYLAND_DISPLAY="}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
