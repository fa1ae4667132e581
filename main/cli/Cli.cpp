#include "main/cli/Cli.h"

#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>

#include <CLI/CLI.hpp>

#include "main/cli/DefinitionsOption.h"
#include "main/cli/ExitCodes.h"
#include "main/cli/HelpFormatter.h"
#include "main/cli/LevelOptions.h"
#include "main/cli/PrepareCommand.h"
#include "main/cli/PreviewCommand.h"
#include "main/cli/SourceOptions.h"
#include "main/cli/SpeedOption.h"
#include "main/cli/StreamLogSink.h"
#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/converter/ConvertCommand.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/InputFormat.h"
#include "main/converter/OutputRoom.h"
#include "main/converter/RunPlan.h"
#include "main/core/LogSink.h"
#include "main/core/StorageWidth.h"
#include "main/player/DisplayTexts.h"
#include "main/player/PlayerOptions.h"
#include "main/player/ReplaySpeed.h"
#include "stringz/Stringz.h"

namespace brasslark {
namespace {

struct CliArguments {
  std::string IniPath;
  bool List = false;
  int Conversion = 1;
  StorageWidth Bits = StorageWidth::Bits8;  // with HasBits; else the narrowest width the conversion allows
  std::string Kind = "prg";
  std::string Machine = "plus4";
  std::string Player = "packed";
  std::string Dest;
  bool OneFile = false;
  std::string SpeedText = DefaultSpeedText();
  bool KeepRate = false;
  int Color = DefaultFlashColor;
  bool NoNormalize = false;
  double GainDb = 0.0;
  LevelOption Level;
  bool Quiet = false;
  std::vector<std::string> Inputs;
  SourceOptionTexts Source;
  AsmSyntax Syntax = AsmSyntax::Db;
  std::optional<uint16_t> Origin;
  // Source options given with another output kind.
  std::optional<std::string> UnusedSourceOptions;
  bool HasDest = false;
  bool HasBits = false;
};

const char* const Description =
    "Turns sound samples into data for the Commodore Plus/4 TED chip: a runnable\n"
    "program with its own player (prg), the packed data alone (data), or\n"
    "assembler source (asm). 8-bit samples (raw, the plain 8-bit mono WAVE,\n"
    "Impulse Tracker and Scream Tracker samples) are taken as they are; any other\n"
    "recording (WAVE of any kind, FLAC, Ogg, MP3, AIFF, ...) is mixed to mono,\n"
    "resampled to the replay speed's rate and normalised on the way. Every step\n"
    "is reported on stdout, line for line as the window's log shows it.\n";

const char* const Footer =
    "Each INPUT is one file, or a pattern holding \"*\" or \"?\" (quoted, it is\n"
    "matched in name order; unquoted, the shell expands it); each is converted as\n"
    "one Convert press of the window, in the order given, all in one run: what is\n"
    "said of the options alone is said once, and an input whose output another\n"
    "input of the run has written is not converted.\n"
    "Without --dest each output goes beside its input. A --dest text that ends in\n"
    "\"/\", or names an existing folder, is that folder; any other begins the name\n"
    "of every output (-d take- gives take-song.prg), with a warning.\n"
    "\n"
    "Two more commands, each with its own --help:\n"
    "  brasslark-cli prepare IN -o OUT.wav    any recording to an 8-bit WAVE file\n"
    "  brasslark-cli preview IN.prg -o OUT.wav    hear what the Plus/4 will play\n"
    "Their options may also stand ahead of the command's word (-q preview ...).\n"
    "An input file named prepare or preview is converted as ./prepare or ./preview.\n"
    "\n"
    "Exit status: 0 every input converted; 3 finished, but some input was not\n"
    "(missing, a folder, too small, refused, its own output, an output another\n"
    "input wrote, a pattern that matched no file, or data or asm output that\n"
    "holds every byte, so no end marker is free), told on stderr as \"N of M\n"
    "inputs were not converted\";\n"
    "1 an error ended the command; 2 bad usage. With -q, stdout stays empty and\n"
    "warnings and errors still go to stderr.\n";

const char* const Examples =
    "Examples:\n"
    "  brasslark-cli --list\n"
    "  brasslark-cli song.flac                          song.prg beside song.flac\n"
    "  brasslark-cli -c 2 -d out/ 'samples/*.wav'      a program per sample in out/\n"
    "  brasslark-cli -k data -d out kick.wav snare.wav  data for two samples in out/\n"
    "  brasslark-cli -k asm -b 8 -1 -d kit.asm 'kit/*.raw'   one source file for a kit\n"
    "  brasslark-cli -k asm --asm-syntax ca65 -d src/ kick.wav   source text for ca65\n";

// How long a sample may be, for the help: at the default speed, from the real
// player's size with a table byte for each of the most values a width holds,
// so that every conversion keeps at least as much.
std::string RoomHelp() {
  const auto speedByte = static_cast<uint8_t>(DefaultSpeed);
  std::string text = "How long a sample may be: packed data and asm keep " +
                     stringz::ThousandsStr(MaxDataLength) +
                     " samples; a\nprogram keeps what fits its machine's memory behind its player. At speed\n" +
                     SpeedHexText(DefaultSpeed) + " that is at least:\n";
  for (const TargetMachine machine : {TargetMachine::Plus4, TargetMachine::C16}) {
    text += "  " + MachineName(machine) + ":";
    for (const StorageWidth width : {StorageWidth::Bits8, StorageWidth::Bits4, StorageWidth::Bits2,
                                     StorageWidth::Bits1}) {
      TConversion widest;
      widest.ValueCount = 1 << BitsOf(width);
      for (int32_t value = 0; value < widest.ValueCount; ++value) widest.PlayerTable += "0,";
      const int64_t tenths =
          int64_t{SamplesKept(OutputKind::Program, width, machine, widest)} * 10 / PlayedRate(speedByte, width);
      text += (width == StorageWidth::Bits8 ? " " : ", ") + std::to_string(tenths / 10) + "." +
              std::to_string(tenths % 10) + " s at " + WidthText(width);
    }
    // The delta player: its table has four states for each distinct D/A
    // level, of which there are 13 at most.
    TConversion widest;
    widest.ValueCount = 13;
    widest.PlayerTable = "$90,$91,$92,$93,$94,$95,$96,$97,$98,$B5,$B6,$B7,$B8";
    const int64_t tenths = int64_t{SamplesKept(OutputKind::Program, DeltaPlayerCode, machine, widest)} * 10 /
                           PlayedRate(speedByte, DeltaPlayerCode);
    text += ", " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s with the delta player\n";
  }
  return text + "Each run logs the figures of its own settings in a \"Room: \" line.\n";
}

void DefineOptions(CLI::App& app, CliArguments& arguments) {
  UseHelpFormatter(app);
  app.description(Description);
  // The room is worked out from the real players, which only the help needs:
  // the parser asks for this part of the footer when it prints the help.
  app.footer([] { return std::string(Footer) + "\n" + RoomHelp(); });
  app.footer(std::string(DefinitionsLookupHelp) + "\n" + Examples);
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("brasslark-cli ") + BRASSLARK_VERSION,
                       "Print the version and exit");

  // The allowed values are named in each option's own words, so the
  // validators stay silent in the help. The width is checked as a number
  // before it becomes a StorageWidth, whose values are its bit counts.
  CLI::Validator widths = CLI::IsMember({1, 2, 4, 8});
  widths.description("");
  CLI::Validator kinds = CLI::IsMember({"prg", "data", "asm"});
  kinds.description("");
  CLI::Validator machines = CLI::IsMember({"plus4", "c16"});
  machines.description("");
  CLI::Validator colours = CLI::Range(0, 15);
  colours.description("");

  AddDefinitionsOption(app, arguments.IniPath);
  app.add_flag("--list", arguments.List,
               "Print the conversions, one \"N<TAB>name\" line\neach, and exit");
  app.add_option("-c,--conversion", arguments.Conversion, "1-based conversion number (default 1)")
      ->type_name("N");
  app.add_option("-b,--bits", arguments.Bits,
                 "Storage width (default: the narrowest width\nthat holds the conversion's values); widths\n"
                 "do not apply to the delta player")
      ->type_name("1|2|4|8")
      ->check(widths);
  app.add_option("-k,--kind", arguments.Kind,
                 "Output kind: program with player, packed\ndata, or assembler source (default prg)")
      ->type_name("prg|data|asm")
      ->check(kinds);
  app.add_option("--machine", arguments.Machine,
                 "Machine a program is for: a Plus/4 (64 KB) or a\n"
                 "C16 or C116 (16 KB); the program keeps what fits\n"
                 "its memory (default plus4)")
      ->type_name("plus4|c16")
      ->check(machines);
  CLI::Validator players = CLI::IsMember({"packed", "delta"});
  players.description("");
  app.add_option("--player", arguments.Player,
                 "Player of a program: the width's, which plays\n"
                 "each packed value (default packed), or the\n"
                 "delta player: 2-bit codes through a table of\n"
                 "moves made for each file, about twice the\n"
                 "seconds of 4 bits at about their quality, from\n"
                 "speed " + std::to_string(MinimumSpeed(DeltaPlayerCode)) + " up; --bits does not apply")
      ->type_name("packed|delta")
      ->check(players);
  AddSourceOptions(app, arguments.Source);
  app.add_option("-d,--dest", arguments.Dest,
                 "Destination, as the window's destination box\n"
                 "holds it: a folder ending in \"/\", a name prefix,\n"
                 "or with --one-file the common file's path\n"
                 "(default: each output beside its input)")
      ->type_name("TEXT");
  app.add_flag("-1,--one-file", arguments.OneFile,
               "Append every input's complete output to the\none file named by --dest");
  app.add_option("-s,--speed", arguments.SpeedText, SpeedOptionHelp())
      ->type_name("TEXT")
      ->check(SpeedTextValidator());
  app.add_flag("-r,--keep-rate", arguments.KeepRate,
               "Replay speed from the sample's own rate\ninstead of --speed");
  AddLevelOptions(app, arguments.NoNormalize, arguments.GainDb, LevelChoice::Measured);
  app.add_option("--color", arguments.Color,
                 "Border flash colour 0..15 (default " + std::to_string(DefaultFlashColor) + ")")
      ->type_name("N")
      ->check(colours);
  app.add_flag("-q,--quiet", arguments.Quiet,
               "No log lines on stdout; warnings and errors\nstill go to stderr");
  app.add_option("INPUT", arguments.Inputs, "Files, or patterns holding \"*\" or \"?\"");
}

// The parser reads "--speed=" with nothing behind the "=" as a bare
// "--speed" and takes the next argument for its value, so "--speed= -r" would
// drop --keep-rate and play the text "-r". An empty text is a value of its own
// (as an empty speed box is): such an option is handed on with "" apart.
// Flags are left as they are, and so is everything behind "--".
std::vector<std::string> WithEmptyValuesApart(const CLI::App& app,
                                              const std::vector<std::string>& arguments) {
  std::vector<std::string> apart;
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (*argument == "--") {
      apart.insert(apart.end(), argument, arguments.end());
      break;
    }
    const bool emptyLongValue =
        argument->size() > 3 && argument->starts_with("--") && argument->back() == '=';
    const std::string name = emptyLongValue ? argument->substr(0, argument->size() - 1) : "";
    const CLI::Option* option = emptyLongValue ? app.get_option_no_throw(name) : nullptr;
    if (option != nullptr && option->get_items_expected_min() > 0) {
      apart.push_back(name);
      apart.emplace_back();
    } else {
      apart.push_back(*argument);
    }
  }
  return apart;
}

int ListConversions(const std::string& iniPath, std::ostream& out, std::ostream& err) {
  // The listing owns stdout; what the loader reports about the file goes to
  // stderr, lines and messages alike.
  StreamLogSink fileReport(err, err, false);
  const std::vector<TConversion> conversions = LoadConversions(iniPath, fileReport);
  for (std::size_t i = 0; i < conversions.size(); ++i) {
    out << (i + 1) << '\t' << conversions[i].Name << '\n';
  }
  return ExitDone;
}

bool WidthAllowed(const WidthButtons& buttons, StorageWidth width) {
  switch (width) {
    case StorageWidth::Bits1:
      return buttons.Bits1Enabled;
    case StorageWidth::Bits2:
      return buttons.Bits2Enabled;
    case StorageWidth::Bits4:
      return buttons.Bits4Enabled;
    case StorageWidth::Bits8:
      return true;
  }
  return true;  // not reached: the switch names every width
}

// The parser has already refused any other name.
OutputKind KindNamed(const std::string& name) {
  if (name == "data") return OutputKind::Data;
  if (name == "asm") return OutputKind::Source;
  return OutputKind::Program;
}

ConvertOptions OptionsFor(const CliArguments& arguments, StorageWidth width) {
  ConvertOptions options;
  options.DestText = arguments.Dest;
  options.Kind = KindNamed(arguments.Kind);
  options.Machine = arguments.Machine == "c16" ? TargetMachine::C16 : TargetMachine::Plus4;
  options.Player = arguments.Player == "delta" ? PlayerKind::Delta : PlayerKind::Packed;
  options.OneFile = arguments.OneFile;
  options.BitsPerSample = width;
  options.Speed = arguments.KeepRate ? SpeedSource::SampleRate : SpeedSource::SpeedText;
  options.SpeedText = arguments.SpeedText;
  options.FlashColor = arguments.Color;
  options.Level = arguments.Level;
  options.Syntax = arguments.Syntax;
  options.AsmOrigin = arguments.Origin;
  return options;
}

// The files of a command line's inputs, for the line that says how far an
// error let the command get: those of the inputs converted before, and done
// of total of the input being converted.
struct FileCount : ConvertProgress {
  void FilesDone(std::size_t doneNow, std::size_t totalNow) override {
    done = doneNow;
    total = totalNow;
  }
  bool StopRequested() override { return false; }

  std::size_t before = 0;
  std::size_t done = 0;
  std::size_t total = 0;
};

// Everything after the arguments were parsed. Throws CLI::ValidationError for
// bad usage and FileError for a failing file operation.
int Convert(const CliArguments& arguments, std::ostream& out, std::ostream& err) {
  // The window's Convert button stays disabled until both boxes hold text.
  if (arguments.Inputs.empty()) throw CLI::ValidationError("INPUT is required");
  for (const std::string& input : arguments.Inputs) {
    if (input.empty()) throw CLI::ValidationError("INPUT must not be empty");
  }
  if (arguments.HasDest && arguments.Dest.empty()) throw CLI::ValidationError("--dest must not be empty");
  if (arguments.OneFile && !arguments.HasDest) {
    throw CLI::ValidationError("--one-file", "the common file needs a name: give it with --dest");
  }

  // Loading and selecting report through a sink; their lines are held back
  // until the conversion and width are known to be allowed, so a refused
  // command line prints no log.
  CollectingLogSink setUp;
  ConversionState state;
  state.Conversions = LoadConversions(arguments.IniPath, setUp);

  if (arguments.Conversion < 1 || arguments.Conversion > state.ConversionCount()) {
    if (state.ConversionCount() == 0) {
      throw CLI::ValidationError("--conversion",
                                 arguments.IniPath + " holds no conversions");
    }
    throw CLI::ValidationError(
        "--conversion", "conversion " + std::to_string(arguments.Conversion) +
                            " does not exist; choose 1 to " +
                            std::to_string(state.ConversionCount()) + " (see --list)");
  }

  const WidthButtons buttons = state.SelectConversion(arguments.Conversion, setUp);
  StorageWidth width = buttons.CheckedBits;
  if (arguments.Player == "delta") {
    // Its table travels in the program, and its codes take two bits whatever
    // the width.
    if (KindNamed(arguments.Kind) != OutputKind::Program) {
      throw CLI::ValidationError("--player", "the delta player travels only in a program (--kind prg)");
    }
    if (arguments.HasBits) throw CLI::ValidationError("--bits", "widths do not apply to the delta player");
  } else if (arguments.HasBits) {
    if (!WidthAllowed(buttons, arguments.Bits)) {
      throw CLI::ValidationError(
          "--bits", "conversion " + std::to_string(arguments.Conversion) +
                        " needs at least " + std::to_string(BitsOf(buttons.CheckedBits)) +
                        " bits per value, " + std::to_string(BitsOf(arguments.Bits)) +
                        " cannot hold its values");
    }
    width = arguments.Bits;
  }
  StreamLogSink sink(out, err, arguments.Quiet);
  setUp.ReplayTo(sink);
  // Said once, before the first input.
  if (arguments.UnusedSourceOptions) sink.Warn(*arguments.UnusedSourceOptions);
  // One run for every input: its options are worked out once, and what it
  // says of them alone is said once.
  const RunPlan plan = RunFor(OptionsFor(arguments, width), state);
  ConvertRun run(plan, sink);
  ConvertSummary total;
  FileCount files;
  for (auto input = arguments.Inputs.begin(); input != arguments.Inputs.end(); ++input) {
    files.done = files.total = 0;
    ConvertSummary summary;
    try {
      summary = ConvertInput(run, *input, &files);
    } catch (const std::exception&) {
      // The log's last line says how far the whole command got; the error
      // itself follows on stderr.
      std::size_t planned = files.before + files.total;
      for (auto later = std::next(input); later != arguments.Inputs.end(); ++later) planned += FilesOfInput(*later);
      sink.Problem(StoppedByErrorLine(files.before + files.done, planned));
      throw;
    }
    files.before += files.total;
    total.Inputs += summary.Inputs;
    total.NotConverted += summary.NotConverted;
  }
  if (total.NotConverted == 0) return ExitDone;
  out.flush();
  err << total.NotConverted << " of " << total.Inputs << " inputs were not converted\n";
  return ExitNotAllConverted;
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (const std::optional<int> code = RunPrepareCli(arguments, out, err)) return *code;
  if (const std::optional<int> code = RunPreviewCli(arguments, out, err)) return *code;
  CLI::App app("", "brasslark-cli");
  // Built for Windows, CLI11 would read every argument that begins with "/"
  // (an absolute path) as an option.
  app.allow_windows_style_options(false);
  CliArguments parsed;
  DefineOptions(app, parsed);

  try {
    // The parser takes the arguments last first.
    const std::vector<std::string> apart = WithEmptyValuesApart(app, arguments);
    std::vector<std::string> reversed(apart.rbegin(), apart.rend());
    app.parse(reversed);
    parsed.HasDest = app.count("--dest") > 0;
    parsed.HasBits = app.count("--bits") > 0;
    parsed.Level = LevelFrom(app, parsed.NoNormalize, parsed.GainDb, LevelChoice::Measured);
    parsed.Syntax = SyntaxFrom(parsed.Source);
    parsed.Origin = OriginFrom(app, parsed.Source);
    if (KindNamed(parsed.Kind) != OutputKind::Source) parsed.UnusedSourceOptions = UnusedSourceOptionsWarning(app);

    if (parsed.List) return ListConversions(parsed.IniPath, out, err);
    return Convert(parsed, out, err);
  } catch (const CLI::Error& error) {
    out.flush();
    return UsageExit(app, error, out, err);
  } catch (const std::exception& error) {
    // A failing file operation, or anything else that ends the command: the
    // log keeps what was written, the reason goes to stderr.
    out.flush();
    err << error.what() << '\n';
    return ExitFailed;
  }
}

}  // namespace brasslark
