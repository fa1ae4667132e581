#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace brasslark {

// "Replay speed as number text, such as 128 or\n$80 (default \"$80\")": the
// help of the --speed option of converting and preparing, both of which start
// from the window's default speed.
std::string SpeedOptionHelp();

// The check of every command's --speed: a speed text must hold a number as
// the speed box reads it (decimal, or hexadecimal behind "$"); any other text
// is bad usage. The window takes such a text as speed 0, but a typing slip on
// the command line should not write a program that plays at 14 Hz.
CLI::Validator SpeedTextValidator();

}  // namespace brasslark
