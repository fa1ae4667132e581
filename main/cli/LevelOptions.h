#pragma once

#include "main/audio/RecordingPreparation.h"

namespace CLI {
class App;
}  // namespace CLI

namespace brasslark {

// The level options that converting and preparing share: "--normalize" (the
// loudest peak to full scale), "--no-normalize" (the recording's own level)
// and "--gain DB" (the level changed by DB decibels instead). Without any of
// them the level is byDefault: Normalize for prepare, which knows no
// conversion, Measured for a conversion, which chooses the level that plays
// best with its levels.
void AddLevelOptions(CLI::App& app, bool& noNormalize, double& gainDb, LevelChoice byDefault);

// The level the parsed options ask for.
LevelOption LevelFrom(const CLI::App& app, bool noNormalize, double gainDb, LevelChoice byDefault);

}  // namespace brasslark
