/*
 * Finds the sequence of table moves whose states lie closest to a run of sample bytes, by dynamic
 * programming over states. The errors of each sample against each state are computed once and read
 * row by row, and the table's moves are inverted so that each step looks only at states that lead
 * to the one being costed. One search records where each state came from and walks back to recover
 * states and codes; another keeps only the running cost. A third sum replays given codes, as a
 * check on a path.
 */
#include "main/delta/DeltaSearch.h"

#include <algorithm>
#include <limits>

namespace brasslark {

namespace {

// Costs are kept relative to the best state of each step, so that they stay
// small; a state no path reaches stays at Unreached.
constexpr int32_t Unreached = 1 << 30;

// For every state, the states that lead to it (by any code), lowest first.
struct Predecessors {
  std::vector<uint16_t> Start;  // States() + 1 offsets into From
  std::vector<uint8_t> From;
};

Predecessors PredecessorsOf(const DeltaTable& table) {
  const int states = table.States();
  std::vector<std::vector<uint8_t>> lists(static_cast<std::size_t>(states));
  for (int from = 0; from < states; ++from) {
    for (int code = 0; code < DeltaCodes; ++code) {
      const uint8_t to = table.Next[static_cast<std::size_t>(from)][static_cast<std::size_t>(code)];
      auto& list = lists[to];
      // Looking at the last entry is enough to avoid duplicates, because from only rises: if codes
      // 0 and 2 of state 3 both lead to 7, the second finds 3 at the back of list 7.
      if (list.empty() || list.back() != from) list.push_back(static_cast<uint8_t>(from));
    }
  }
  Predecessors result;
  // The leading 0 gives every state a range from its own offset to the next: lists of 2, 0 and 3
  // entries give 0, 2, 2, 5, so the middle state's range is empty.
  result.Start.push_back(0);
  for (const auto& list : lists) {
    result.From.insert(result.From.end(), list.begin(), list.end());
    result.Start.push_back(static_cast<uint16_t>(result.From.size()));
  }
  return result;
}

// The code that leads from one state to another: the lowest such.
uint8_t CodeBetween(const DeltaTable& table, uint8_t from, uint8_t to) {
  for (int code = 0; code < DeltaCodes; ++code) {
    if (table.Next[from][static_cast<std::size_t>(code)] == to) return static_cast<uint8_t>(code);
  }
  return 0;  // not reached: the search only follows the table's own moves
}

}  // namespace

DeltaErrors::DeltaErrors(const DeltaTable& table, const DeltaLevels& levels)
    : states_(table.States()), errors_(std::size_t{256} * static_cast<std::size_t>(table.States())) {
  for (int sample = 0; sample < 256; ++sample) {
    for (int state = 0; state < states_; ++state) {
      const int32_t miss = levels.Position[table.LevelIndex[static_cast<std::size_t>(state)]] -
                           levels.Target[static_cast<std::size_t>(sample)];
      errors_[static_cast<std::size_t>(sample * states_ + state)] = miss * miss;
    }
  }
}

std::optional<DeltaPath> SearchDeltaPath(const DeltaTable& table, const DeltaErrors& errors,
                                         std::span<const uint8_t> samples, std::optional<uint8_t> start,
                                         bool endAtStart) {
  const int states = table.States();
  const Predecessors predecessors = PredecessorsOf(table);
  // A given start is the only state at 0; otherwise all states begin level, which lets the path
  // begin anywhere.
  std::vector<int32_t> cost(static_cast<std::size_t>(states), start ? Unreached : 0);
  if (start) cost[*start] = 0;
  std::vector<int32_t> next(static_cast<std::size_t>(states));
  // The state each state of each step came from; the one before the first
  // step is the start.
  std::vector<uint8_t> cameFrom(samples.size() * static_cast<std::size_t>(states));
  int64_t total = 0;
  for (std::size_t t = 0; t < samples.size(); ++t) {
    const int32_t* row = errors.Row(samples[t]);
    uint8_t* from = &cameFrom[t * static_cast<std::size_t>(states)];
    int32_t best = Unreached;
    for (int state = 0; state < states; ++state) {
      int32_t least = Unreached;
      uint8_t leastFrom = 0;
      for (int p = predecessors.Start[state]; p < predecessors.Start[state + 1]; ++p) {
        const uint8_t previous = predecessors.From[static_cast<std::size_t>(p)];
        // Strictly less, over predecessors in rising order, keeps the lowest state on a tie and
        // never picks an unreached one.
        if (cost[previous] < least) {
          least = cost[previous];
          leastFrom = previous;
        }
      }
      from[state] = leastFrom;
      next[state] = least >= Unreached ? Unreached : least + row[state];
      best = std::min(best, next[state]);
    }
    if (best >= Unreached) return std::nullopt;
    // Costs of 40, 25 and Unreached become 15, 0 and Unreached, with 25 moved into the 64-bit
    // total. The cap keeps a reached state from being mistaken for an unreached one.
    for (int32_t& value : next) value = value >= Unreached ? Unreached : std::min(value - best, Unreached - 1);
    total += best;
    cost.swap(next);
  }

  // The end: the best state, or the start itself.
  uint8_t state = 0;
  if (samples.empty()) {
    state = start.value_or(0);
  } else if (endAtStart && start) {
    if (cost[*start] >= Unreached) return std::nullopt;
    state = *start;
  } else {
    state = static_cast<uint8_t>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  }
  DeltaPath path;
  // The best end state stands at 0 after the last rescaling, so total alone is its cost; an end
  // forced to the start adds its excess over the best.
  path.Cost = samples.empty() ? 0 : total + cost[state];
  path.States.resize(samples.size());
  path.Codes.resize(samples.size());
  for (std::size_t t = samples.size(); t-- > 0;) {
    path.States[t] = state;
    state = cameFrom[t * static_cast<std::size_t>(states) + state];
  }
  // state is now the one before the first sample.
  path.Start = state;
  uint8_t previous = state;
  for (std::size_t t = 0; t < samples.size(); ++t) {
    path.Codes[t] = CodeBetween(table, previous, path.States[t]);
    previous = path.States[t];
  }
  return path;
}

// Runs the same recurrence as SearchDeltaPath without storing predecessors. The lowest cost is 0
// after each step, so total is already the answer; no samples give 0.
int64_t DeltaPathCost(const DeltaTable& table, const DeltaErrors& errors, std::span<const uint8_t> samples) {
  const int states = table.States();
  const Predecessors predecessors = PredecessorsOf(table);
  std::vector<int32_t> cost(static_cast<std::size_t>(states), 0);
  std::vector<int32_t> next(static_cast<std::size_t>(states));
  int64_t total = 0;
  for (const uint8_t sample : samples) {
    const int32_t* row = errors.Row(sample);
    int32_t best = Unreached;
    for (int state = 0; state < states; ++state) {
      int32_t least = Unreached;
      for (int p = predecessors.Start[state]; p < predecessors.Start[state + 1]; ++p) {
        least = std::min(least, cost[predecessors.From[static_cast<std::size_t>(p)]]);
      }
      next[state] = least >= Unreached ? Unreached : least + row[state];
      best = std::min(best, next[state]);
    }
    for (int32_t& value : next) value = value >= Unreached ? Unreached : std::min(value - best, Unreached - 1);
    total += best;
    cost.swap(next);
  }
  return total;
}

// Counts only as far as the shorter of samples and codes. To check a path from SearchDeltaPath,
// the table's start must first be set to the path's.
int64_t DeltaCodesCost(const DeltaTable& table, const DeltaErrors& errors, std::span<const uint8_t> samples,
                       std::span<const uint8_t> codes) {
  const std::vector<uint8_t> states = DeltaStates(table, codes);
  int64_t total = 0;
  for (std::size_t t = 0; t < std::min(samples.size(), states.size()); ++t) total += errors.Row(samples[t])[states[t]];
  return total;
}

}  // namespace brasslark
