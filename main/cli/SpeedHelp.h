#pragma once

#include <string>

namespace brasslark {

// "Replay speed as number text, such as 128 or\n$80 (default \"$80\")": the
// help of the --speed option of converting and preparing, both of which start
// from the window's default speed.
std::string SpeedOptionHelp();

}  // namespace brasslark
