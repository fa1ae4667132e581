#pragma once

#include "main/audio/RecordingPreparation.h"

namespace CLI {
class App;
}  // namespace CLI

namespace brasslark {

// The level options that converting and preparing share: "--normalize" (the
// default: the loudest peak to full scale), "--no-normalize" (the recording's
// own level) and "--gain DB" (the level changed by DB decibels instead).
// "--normalize" only states the default, so nothing reads it.
void AddLevelOptions(CLI::App& app, bool& noNormalize, double& gainDb);

// The level the parsed options ask for.
LevelOption LevelFrom(const CLI::App& app, bool noNormalize, double gainDb);

}  // namespace brasslark
