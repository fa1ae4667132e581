/*
 * Carries the prepare command from raw arguments to an exit code. DefineOptions binds the options
 * to fields of one PrepareArguments, which CLI11 writes into during the parse, so that object has
 * to outlive it. Some values land in PrepareOptions directly; rate, level and dither are set after
 * the parse, since they depend on which options were given or on a name. RunPrepare then gets the
 * finished options inside RunWithStreamLog, which turns an exception into an exit code.
 */
#include "main/cli/PrepareCommand.h"

#include <CLI/CLI.hpp>

#include "main/cli/CommandWord.h"
#include "main/cli/ExitCodes.h"
#include "main/cli/HelpFormatter.h"
#include "main/cli/LevelOptions.h"
#include "main/cli/SpeedOption.h"
#include "main/cli/StreamLogSink.h"
#include "main/prepare/Prepare.h"

namespace brasslark {

namespace {

const char* const Description =
    "Turns any recording libsndfile reads (WAVE of every kind, AIFF, FLAC, Ogg\n"
    "Vorbis, ...) into the 8-bit mono WAVE file that the converter takes: mixed\n"
    "down to mono, resampled to the rate the player plays at, its loudest peak\n"
    "brought to full scale, dithered to 8 bits. Convert the result with\n"
    "--keep-rate and the player gets the same speed. The converter prepares a\n"
    "recording it is given in the same way on its own; prepare keeps the file.\n";

const char* const Footer =
    "Exit status: 0 done, 1 an error ended the command (nothing is written),\n"
    "2 bad usage.\n"
    "\n"
    "Example:\n"
    "  brasslark-cli prepare song.flac --fit -o song.wav\n"
    "  brasslark-cli -r -d out/ song.wav\n";

// What the parser fills in: Options goes on to RunPrepare, while the fields beside it hold raw
// values that RunPrepareCli translates or uses itself.
struct PrepareArguments {
  PrepareOptions Options;
  int32_t Rate = 0;
  bool NoNormalize = false;
  double GainDb = 0.0;
  std::string DitherName = "tpdf";
  bool Quiet = false;
};

void DefineOptions(CLI::App& app, PrepareArguments& arguments) {
  PrepareOptions& options = arguments.Options;
  UseHelpFormatter(app);
  app.description(Description);
  app.footer(Footer);
  app.set_help_flag("-h,--help", "Print this help and exit");
  // IsMember describes itself with its list of names, which the help would print next to the type
  // name; emptying the description leaves just "none|tpdf".
  CLI::Validator dithers = CLI::IsMember({"none", "tpdf"});
  dithers.description("");

  app.add_option("IN", options.InputPath, "The recording")->required();
  app.add_option("-o,--output", options.OutputPath, "The WAVE file to write")
      ->type_name("OUT.wav")
      ->required();
  CLI::Option* speed = app.add_option("-s,--speed", options.SpeedText, SpeedOptionHelp())
                           ->type_name("TEXT")
                           ->check(SpeedTextValidator());
  // The exclusion makes --rate together with -s bad usage, so a user can give at most one of them.
  app.add_option("--rate", arguments.Rate,
                 "Rate in Hz instead of a speed: the nearest\nspeed's true rate is written")
      ->type_name("HZ")
      ->excludes(speed);
  AddLevelOptions(app, arguments.NoNormalize, arguments.GainDb, LevelChoice::Normalize);
  app.add_option("--dither", arguments.DitherName,
                 "Triangular dither before the 8-bit rounding,\nor none (default tpdf)")
      ->type_name("none|tpdf")
      ->check(dithers);
  app.add_option("--start", options.StartSeconds, "Begin this far into the recording")
      ->type_name("SECONDS")
      ->check(CLI::NonNegativeNumber.description(""));
  app.add_option("--length", options.LengthSeconds, "Take this much of the recording")
      ->type_name("SECONDS")
      ->check(CLI::PositiveNumber.description(""));
  app.add_flag("--fit", options.Fit,
               "Cut the end so the converter takes it all\n(121,344 samples)");
  app.add_flag("-q,--quiet", arguments.Quiet, "No log lines on stdout; warnings and errors\nstill go to stderr");
}

}  // namespace

std::optional<int> RunPrepareCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CLI::App app("", "brasslark-cli prepare");
  // Built for Windows, CLI11 would read every argument that begins with "/"
  // (an absolute path) as an option.
  app.allow_windows_style_options(false);
  PrepareArguments parsed;
  DefineOptions(app, parsed);
  const std::optional<std::vector<std::string>> own = CommandArguments(app, "prepare", arguments);
  if (!own) return std::nullopt;
  try {
    // CLI11 takes a vector of arguments last first, hence the reversed copy: IN -o OUT.wav is
    // passed as OUT.wav, -o, IN.
    app.parse(std::vector<std::string>(own->rbegin(), own->rend()));
  } catch (const CLI::Error& error) {
    // A request for help ends up here too, since CLI11 reports it as an exception derived from
    // Error.
    return UsageExit(app, error, out, err);
  }
  // Both an absent --rate and "--rate 0" leave 0 in parsed.Rate, so the count decides; without the
  // option, Options.Rate keeps its own default.
  if (app.count("--rate") > 0) parsed.Options.Rate = parsed.Rate;
  parsed.Options.Level = LevelFrom(app, parsed.NoNormalize, parsed.GainDb, LevelChoice::Normalize);
  parsed.Options.DitherKind = parsed.DitherName == "none" ? Dither::None : Dither::Tpdf;

  return RunWithStreamLog(out, err, parsed.Quiet, [&](LogSink& sink) { RunPrepare(parsed.Options, sink); });
}

}  // namespace brasslark
