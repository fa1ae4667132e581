/*
 * Carries the preview command from raw arguments to an exit code, with the result either written
 * by RunPreview or played by PlayPreview. Options are parsed into PreviewArguments first; with -c,
 * DataSettings then loads the definitions and describes the packed data. That leaves a chain of
 * pointers: the preview options point to a DataFileSettings, which points into the
 * ConversionState, so all three live in RunPreviewCli until the work is done. Mistakes in usage
 * are thrown as CLI11 errors even when found after the parse, so that they end in the same
 * UsageExit.
 */
#include "main/cli/PreviewCommand.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "main/audio/AudioTexts.h"
#include "main/cli/CommandWord.h"
#include "main/cli/DefinitionsOption.h"
#include "main/cli/ExitCodes.h"
#include "main/cli/HelpFormatter.h"
#include "main/cli/PluginSound.h"
#include "main/cli/SpeedOption.h"
#include "main/cli/StreamLogSink.h"
#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/player/DisplayTexts.h"
#include "main/player/PlayerOptions.h"
#include "main/preview/Preview.h"

namespace brasslark {

namespace {

const char* const Description =
    "Renders what the Plus/4 plays from a program this tool wrote into a 16-bit\n"
    "mono WAVE file at 44,100 Hz: each value through the program's own volume\n"
    "table to the TED's output level, for as long as the player holds it.\n"
    "A packed data file plays with the conversion, width and speed named by\n"
    "-c, -b and -s. With --play the sound plays through the default sound\n"
    "output instead, and the command ends when it has played (Ctrl-C stops it).\n"
    "\n"
    "The levels follow one published model of the TED's output: a D/A byte gives\n"
    "its volume (0-8) times its enabled voices, 17 evenly spaced levels from 0 to\n"
    "16, the 8-bit player's locked voices add half steps, and a 10 kHz low-pass\n"
    "stands in for the machine's output stage. Emulators model the TED otherwise\n"
    "and differ from each other, so a program may sound different in an emulator:\n"
    "one common emulator plays D/A bytes far quieter and mostly on one level.\n";

const char* const Footer =
    "Exit status: 0 done, 1 an error ended the command (nothing is written),\n"
    "2 bad usage.\n";

// A function and not a constant, because the default speed's text is fetched at run time. The
// speed stands in single quotes since a POSIX shell would otherwise expand the "$" in a text such
// as $80.
std::string Examples() {
  return "Examples:\n"
         "  brasslark-cli preview out/song.prg --loops 2 -o song-preview.wav\n"
         "  brasslark-cli preview out/song.prg --play\n"
         "  brasslark-cli preview -c 1 -b 4 -s '" + DefaultSpeedText() +
         "' out/song.wav -o song-preview.wav\n";
}

// What the parser fills in: Options goes on to the preview itself, while the conversion, width and
// speed matter only for packed data and reach it through DataSettings.
struct PreviewArguments {
  PreviewOptions Options;
  std::string IniPath;
  int Conversion = 0;  // 0: the input is a program
  int Bits = 0;        // 0: the narrowest width that holds the conversion's values
  std::string SpeedText = DefaultSpeedText();
  bool Play = false;
  bool Quiet = false;
};

void DefineOptions(CLI::App& app, PreviewArguments& arguments) {
  UseHelpFormatter(app);
  app.description(Description);
  app.footer(std::string(Footer) + "\n" + DefinitionsLookupHelp + "\n" + Examples());
  app.set_help_flag("-h,--help", "Print this help and exit");
  CLI::Validator widths = CLI::IsMember({1, 2, 4, 8});
  widths.description("");

  app.add_option("IN", arguments.Options.InputPath, "A .prg file, or with -c a packed data file")
      ->required();
  // Not marked as required, because --play can take its place; RunPreviewCli checks after the
  // parse that one of the two was given.
  CLI::Option* output = app.add_option("-o,--output", arguments.Options.OutputPath, "The WAVE file to write")
                            ->type_name("OUT.wav");
  app.add_flag("--play", arguments.Play, "Play the sound instead of writing it")->excludes(output);
  app.add_option("--loops", arguments.Options.Loops, "Times through the data (default 1)")
      ->type_name("N")
      ->check(CLI::Range(1, 100).description(""));
  CLI::Option* conversion =
      app.add_option("-c,--conversion", arguments.Conversion,
                     "IN is packed data of this 1-based conversion")
          ->type_name("N");
  // The width, speed and definitions options describe packed data, so each needs -c: "-b 4"
  // without it is bad usage and is not silently ignored for a program.
  app.add_option("-b,--bits", arguments.Bits,
                 "Its storage width (default: the narrowest\nthat holds the conversion's values)")
      ->type_name("1|2|4|8")
      ->check(widths)
      ->needs(conversion);
  app.add_option("-s,--speed", arguments.SpeedText,
                 "Its replay speed (default \"" + DefaultSpeedText() + "\")")
      ->type_name("TEXT")
      ->check(SpeedTextValidator())
      ->needs(conversion);
  AddDefinitionsOption(app, arguments.IniPath)->needs(conversion);
  app.add_flag("-q,--quiet", arguments.Quiet, "No log lines on stdout; warnings and errors\nstill go to stderr");
}

// Looks up the conversion for a data file. Throws CLI::ValidationError for a
// number that names none.
DataFileSettings DataSettings(const PreviewArguments& arguments, ConversionState& state) {
  // Lines logged while loading and selecting are collected in this local sink and do not reach the
  // command's log.
  CollectingLogSink loading;
  state.Conversions = LoadConversions(arguments.IniPath, loading);
  // The number is 1-based and indexes the vector below, so it has to be checked first: with four
  // conversions, 4 picks element 3, while 0 and 5 are refused.
  if (arguments.Conversion < 1 || arguments.Conversion > state.ConversionCount()) {
    throw CLI::ValidationError("--conversion", "conversion " + std::to_string(arguments.Conversion) +
                                                   " does not exist in " + arguments.IniPath);
  }
  // Selecting the conversion also yields the width that applies when -b was not given.
  const WidthButtons buttons = state.SelectConversion(arguments.Conversion, loading);
  DataFileSettings data;
  // Points into state.Conversions, so the caller must keep state alive, and its list unchanged,
  // for as long as the settings are used.
  data.Conversion = &state.Conversions[static_cast<std::size_t>(arguments.Conversion - 1)];
  // The parser has already refused any width but 1, 2, 4 and 8.
  data.BitsPerSample = arguments.Bits != 0 ? static_cast<StorageWidth>(arguments.Bits) : buttons.CheckedBits;
  data.SpeedText = arguments.SpeedText;
  return data;
}

// Renders the preview and plays it to its end.
void PlayPreview(const PreviewOptions& options, LogSink& sink) {
  // The sound output is opened before rendering, so a machine without one fails at once. The
  // optional lets the object be built inside the try block and still exist after it.
  std::optional<PluginSound> sound;
  try {
    sound.emplace();
  } catch (const SoundUnavailable& unavailable) {
    // Rethrown as the same type with advice added, which RunWithStreamLog prints as the error's
    // text.
    throw SoundUnavailable(std::string(unavailable.what()) + " Write the sound to a file with -o OUT.wav instead.");
  }
  const RenderedPreview preview = PreviewSound(options, sink);
  sink.Log(PlayingText(preview.Samples.size(), PreviewRate));
  sound->PlayToEnd(preview.Samples, PreviewRate);
  sink.Log("Finished.");
}

}  // namespace

std::optional<int> RunPreviewCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CLI::App app("", "brasslark-cli preview");
  // Built for Windows, CLI11 would read every argument that begins with "/"
  // (an absolute path) as an option.
  app.allow_windows_style_options(false);
  PreviewArguments parsed;
  DefineOptions(app, parsed);
  const std::optional<std::vector<std::string>> own = CommandArguments(app, "preview", arguments);
  if (!own) return std::nullopt;
  // Declared outside the try block because the work at the end still reaches both through
  // parsed.Options.Data.
  ConversionState state;
  DataFileSettings data;
  try {
    app.parse(std::vector<std::string>(own->rbegin(), own->rend()));
    // CLI11 adds " is required" to the name it is given, so the text in parentheses becomes part
    // of that sentence.
    if (!parsed.Play && app.count("--output") == 0) {
      throw CLI::RequiredError("-o,--output (or --play, to hear the sound instead)");
    }
    // Tests the count and not the value, so that "-c 0" is refused by DataSettings and not taken
    // as a program.
    if (app.count("--conversion") > 0) {
      data = DataSettings(parsed, state);
      parsed.Options.Data = &data;
    }
  } catch (const CLI::Error& error) {
    return UsageExit(app, error, out, err);
  } catch (const std::exception& error) {
    // Failures other than bad usage, such as definitions that cannot be loaded, exit with 1. This
    // handler has to follow the one above, as CLI::Error is itself a std::exception.
    err << error.what() << '\n';
    return ExitFailed;
  }

  return RunWithStreamLog(out, err, parsed.Quiet, [&](LogSink& sink) {
    if (parsed.Play) {
      PlayPreview(parsed.Options, sink);
    } else {
      RunPreview(parsed.Options, sink);
    }
  });
}

}  // namespace brasslark
