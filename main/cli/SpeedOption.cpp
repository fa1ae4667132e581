/*
 * Builds the help text and the check for --speed, both quoting DefaultSpeed so that their examples
 * follow the default.
 */
#include "main/cli/SpeedOption.h"

#include "main/player/DisplayTexts.h"
#include "main/player/PlayerOptions.h"
#include "stringz/Stringz.h"

namespace brasslark {

std::string SpeedOptionHelp() {
  return "Replay speed as number text, such as " + std::to_string(DefaultSpeed) + " or\n" +
         SpeedHexText(DefaultSpeed) + " (default \"" + DefaultSpeedText() + "\")";
}

CLI::Validator SpeedTextValidator() {
  CLI::Validator speedText(
      [](const std::string& text) -> std::string {
        // CLI11 takes an empty result as acceptance and any other as the error text. The option
        // keeps the text as typed; the number read here is discarded.
        if (stringz::TryNumberOf(text)) return {};
        return "\"" + text + "\" is not a number: give the speed in decimal, such as " +
               std::to_string(DefaultSpeed) + ", or in hexadecimal behind \"$\", such as " +
               SpeedHexText(DefaultSpeed);
      },
      "");
  return speedText;
}

}  // namespace brasslark
