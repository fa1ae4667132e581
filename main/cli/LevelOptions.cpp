/*
 * Registers the level options on an app and, after parsing, reduces them to one LevelOption;
 * LevelFrom looks options up by name, so the same app must have gone through AddLevelOptions
 * first.
 */
#include "main/cli/LevelOptions.h"

#include <CLI/CLI.hpp>

namespace brasslark {

void AddLevelOptions(CLI::App& app, bool& noNormalize, double& gainDb, LevelChoice byDefault) {
  // No variable is bound here; LevelFrom counts the flag instead.
  CLI::Option* normalizeFlag = app.add_flag("--normalize")->description(
      byDefault == LevelChoice::Normalize
          ? "Bring the loudest peak to full scale\n(the default)"
          : "Bring the loudest peak to full scale,\nclipping nothing (by default a recording\ngets the gain and the place of silence\nthat measure best with the conversion's\nlevels)");
  app.add_flag("--no-normalize", noNormalize, "Keep the recording's own level")->excludes(normalizeFlag);
  app.add_option("--gain", gainDb, "Change the level by DB decibels instead")
      ->type_name("DB")
      ->excludes(normalizeFlag);
}

LevelOption LevelFrom(const CLI::App& app, bool noNormalize, double gainDb, LevelChoice byDefault) {
  // Comes first because --gain may accompany --no-normalize: with "--no-normalize --gain 3" the
  // result is Gain 3.0.
  if (app.count("--gain") > 0) return {LevelChoice::Gain, gainDb};
  if (noNormalize) return {LevelChoice::Gain, 0.0};
  if (app.count("--normalize") > 0) return {LevelChoice::Normalize, 0.0};
  return {byDefault, 0.0};
}

}  // namespace brasslark
