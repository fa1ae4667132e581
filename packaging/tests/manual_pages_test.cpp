// The manual pages are made from the programs' own help at build time; they
// must render cleanly, name every option the help names, the version, and the
// definitions file of the installed program rather than the build tree's.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/ProjectVersion.h"
#include "support/SampleFiles.h"

namespace {

using testsupport::RunCliCaptured;

// What a shell command prints on stdout.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  ::pclose(pipe);
  return text;
}

// The long options a help text names, such as "--ini".
std::set<std::string> LongOptions(const std::string& help) {
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*");
  for (auto match = std::sregex_iterator(help.begin(), help.end(), option); match != std::sregex_iterator();
       ++match) {
    options.insert(match->str());
  }
  return options;
}

struct PageCase {
  const char* Program;
  // The help texts the page is made from.
  std::vector<std::string> (*Helps)();
};

void PrintTo(const PageCase& pageCase, std::ostream* out) { *out << pageCase.Program; }

std::vector<std::string> CommandLineHelps() {
  return {RunCliCaptured({"--help"}).Out, RunCliCaptured({"prepare", "--help"}).Out,
          RunCliCaptured({"preview", "--help"}).Out};
}

std::vector<std::string> WindowHelps() {
  return {Output("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" BRASSLARK_WINDOW_PATH "' --help")};
}

class ManualPageTest : public testing::TestWithParam<PageCase> {
 protected:
  std::string Page() const { return std::string(BRASSLARK_MANUAL_DIR "/") + GetParam().Program + ".1.gz"; }

  // The page as man shows it, in plain ASCII and wide enough that no option
  // is broken across lines; warnings of the formatter go to warnings.txt.
  std::string Rendered() const {
    return Output("LC_ALL=C MANWIDTH=200 man --warnings -l '" + Page() + "' 2>'" + (folder_ / "warnings.txt") + "'");
  }

  testsupport::TempDir folder_;
};

TEST_P(ManualPageTest, RendersWithoutWarnings) {
  const std::string text = Rendered();
  EXPECT_NE(text.find(GetParam().Program), std::string::npos) << text;
  EXPECT_EQ(testsupport::ReadFileBytes(folder_ / "warnings.txt"), "");
}

TEST_P(ManualPageTest, NamesEveryOptionOfTheHelp) {
  const std::string text = Rendered();
  for (const std::string& help : GetParam().Helps()) {
    ASSERT_FALSE(help.empty());
    for (const std::string& option : LongOptions(help)) {
      EXPECT_NE(text.find(option), std::string::npos) << option << " is not in the page of " << GetParam().Program;
    }
  }
}

TEST_P(ManualPageTest, CarriesTheProjectVersion) {
  EXPECT_NE(Rendered().find(GetParam().Program + std::string(" ") + testsupport::ProjectVersion()),
            std::string::npos);
}

TEST_P(ManualPageTest, NamesTheInstalledDefinitionsFileAndNotTheBuildTree) {
  const std::string text = Rendered();
  EXPECT_NE(text.find(BRASSLARK_INSTALLED_INI), std::string::npos) << text;
  const std::string buildFolder = std::filesystem::path(BRASSLARK_MANUAL_DIR).parent_path().string();
  EXPECT_EQ(text.find(buildFolder), std::string::npos) << text;
}

// The NAME line, which apropos and man -k show, says what the program turns
// into programs: recordings of every kind as well as 8-bit samples.
TEST_P(ManualPageTest, NameLineSaysSoundSamplesAndRecordings) {
  const std::string text = Rendered();
  const std::size_t name = text.find("\nNAME\n");
  ASSERT_NE(name, std::string::npos) << text;
  const std::size_t line = text.find_first_not_of(' ', name + 6);
  const std::string nameLine = text.substr(line, text.find('\n', line) - line);
  EXPECT_NE(nameLine.find(GetParam().Program + std::string(" - ")), std::string::npos) << nameLine;
  EXPECT_NE(nameLine.find("sound samples and recordings"), std::string::npos) << nameLine;
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPageTest,
                         testing::Values(PageCase{"brasslark-cli", CommandLineHelps},
                                         PageCase{"brasslark", WindowHelps}),
                         [](const auto& info) {
                           std::string name = info.param.Program;
                           return name == "brasslark" ? std::string("Window") : std::string("CommandLine");
                         });

// The page of the command line gives each of its two commands a section.
TEST(CommandLineManualPage, HasASectionForEachCommand) {
  const std::string text =
      Output("LC_ALL=C MANWIDTH=200 man -l '" BRASSLARK_MANUAL_DIR "/brasslark-cli.1.gz' 2>/dev/null");
  for (const char* section : {"PREPARE COMMAND", "PREVIEW COMMAND"}) {
    EXPECT_NE(text.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  }
  EXPECT_NE(text.find("brasslark-cli prepare"), std::string::npos);
  EXPECT_NE(text.find("brasslark-cli preview"), std::string::npos);
}

// The preview's levels are one model of the TED's output among several: its
// section names the model and warns that an emulator may sound different.
TEST(CommandLineManualPage, PreviewNamesItsModelOfTheTed) {
  const std::string text =
      Output("LC_ALL=C MANWIDTH=200 man -l '" BRASSLARK_MANUAL_DIR "/brasslark-cli.1.gz' 2>/dev/null");
  const std::size_t preview = text.find("\nPREVIEW COMMAND\n");
  ASSERT_NE(preview, std::string::npos) << text;
  // man justifies and breaks the lines: words are compared with single spaces.
  const std::string section = std::regex_replace(text.substr(preview), std::regex("\\s+"), " ");
  EXPECT_NE(section.find("one published model of the TED's output"), std::string::npos) << section;
  EXPECT_NE(section.find("may sound different in an emulator"), std::string::npos) << section;
}

}  // namespace
