/*
 * Passes a run's plan warnings to its sink once, however often it is asked.
 */
#include "main/converter/ConvertRun.h"

namespace brasslark {

void SayPlanWarnings(ConvertRun& run) {
  if (run.WarningsSaid) return;
  run.WarningsSaid = true;
  for (const std::string& warning : run.Plan.Warnings) run.Sink.Warn(warning);
}

}  // namespace brasslark
