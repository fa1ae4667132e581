/*
 * Builds the --speed help from DefaultSpeed, so the decimal and hexadecimal forms shown follow the
 * constant.
 */
#include "main/cli/SpeedHelp.h"

#include "main/player/DisplayTexts.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

std::string SpeedOptionHelp() {
  return "Replay speed as number text, such as " + std::to_string(DefaultSpeed) + " or\n" +
         SpeedHexText(DefaultSpeed) + " (default \"" + SpeedHexText(DefaultSpeed) + "\")";
}

}  // namespace brasslark
