// What the command line says about itself: the project's version, and the
// definitions file that applies to this very program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/conversions/ConversionsFile.h"
#include "support/CliRun.h"
#include "support/ProjectVersion.h"

namespace {

using testsupport::RunCliCaptured;

TEST(CommandLineVersion, IsTheProjectVersion) {
  EXPECT_EQ(RunCliCaptured({"--version"}).Out, "brasslark-cli " + testsupport::ProjectVersion() + "\n");
}

struct HelpCase {
  const char* Name;
  std::vector<std::string> Arguments;
};

void PrintTo(const HelpCase& helpCase, std::ostream* out) { *out << helpCase.Name; }

class DefinitionsHelpTest : public testing::TestWithParam<HelpCase> {};

// The help names the file the program reads without --ini, and where else it
// would look.
TEST_P(DefinitionsHelpTest, NamesTheFileThatApplies) {
  const testsupport::CliRun run = RunCliCaptured(GetParam().Arguments);
  EXPECT_EQ(run.Code, 0);
  EXPECT_NE(run.Out.find("(default:\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find(brasslark::DefaultConversionsPath() + ")"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("../share/brasslark/convert.ini"), std::string::npos) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(Commands, DefinitionsHelpTest,
                         testing::Values(HelpCase{"Convert", {"--help"}}, HelpCase{"Preview", {"preview", "--help"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

class HelpLayoutTest : public testing::TestWithParam<HelpCase> {};

// CLI11 would glue "Excludes: --no-normalize --gain" or "Needs: --conversion"
// onto an option's name, where they read as part of it.
TEST_P(HelpLayoutTest, GluesNothingOntoAnOptionsName) {
  const testsupport::CliRun run = RunCliCaptured(GetParam().Arguments);
  EXPECT_EQ(run.Code, 0);
  EXPECT_NE(run.Out.find("  -q,--quiet "), std::string::npos) << run.Out;
  for (const char* glued : {"Excludes", "Needs"}) EXPECT_EQ(run.Out.find(glued), std::string::npos) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(Commands, HelpLayoutTest,
                         testing::Values(HelpCase{"Convert", {"--help"}}, HelpCase{"Prepare", {"prepare", "--help"}},
                                         HelpCase{"Preview", {"preview", "--help"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
