#include "main/delta/DeltaEncoder.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "main/delta/DeltaMoveCosts.h"
#include "main/delta/DeltaSearch.h"

namespace brasslark {

namespace {

int LevelOfState(int state) { return state / DeltaCodes; }
int StateOf(int level, int code) { return level * DeltaCodes + code; }

DeltaMoves FixedMoves(int levels, const std::array<int, DeltaCodes>& steps) {
  DeltaMoves moves;
  moves.Levels = levels;
  moves.To.resize(static_cast<std::size_t>(levels * DeltaCodes));
  for (int state = 0; state < levels * DeltaCodes; ++state) {
    for (int code = 0; code < DeltaCodes; ++code) {
      moves.To[static_cast<std::size_t>(state)][static_cast<std::size_t>(code)] =
          static_cast<uint8_t>(std::clamp(LevelOfState(state) + steps[static_cast<std::size_t>(code)], 0, levels - 1));
    }
  }
  return moves;
}

// The table is designed on blocks of the sample spread over all of it; the
// codes are then searched over the whole.
constexpr std::size_t DesignBlock = 2048;
constexpr std::size_t DesignSamples = 32768;
// The descent's time, in samples times passes over every move: what three
// passes over a whole excerpt take. Most of what the moves gain comes in the
// first passes, which a long sample's candidates each make on half its
// excerpt (FirstStretches); the candidate chosen then makes one more pass
// over the whole excerpt. The candidates of a short sample share all of it
// out, in as many passes as it pays for (a sample of 4,096 samples or fewer
// gets MaxDescentPasses, and few need them all).
constexpr std::size_t DescentSamplePasses = 3 * DesignSamples;
constexpr std::size_t FinishingSamplePasses = DesignSamples;
constexpr int MaxDescentPasses = 12;

std::vector<uint8_t> DesignExcerpt(std::span<const uint8_t> samples) {
  if (samples.size() <= DesignSamples) return {samples.begin(), samples.end()};
  const std::size_t blocks = samples.size() / DesignBlock;
  const std::size_t wanted = DesignSamples / DesignBlock;
  std::vector<uint8_t> excerpt;
  for (std::size_t k = 0; k < wanted; ++k) {
    const std::size_t block = k * blocks / wanted;
    const auto from = samples.begin() + static_cast<std::ptrdiff_t>(block * DesignBlock);
    excerpt.insert(excerpt.end(), from, from + static_cast<std::ptrdiff_t>(DesignBlock));
  }
  return excerpt;
}

// The stretches the candidates are first designed on: every other block of
// an excerpt of more than half the design's samples, else the excerpt.
std::vector<uint8_t> FirstStretches(const std::vector<uint8_t>& excerpt) {
  if (excerpt.size() <= DesignSamples / 2) return excerpt;
  std::vector<uint8_t> stretches;
  for (std::size_t from = 0; from < excerpt.size(); from += 2 * DesignBlock) {
    const std::size_t to = std::min(excerpt.size(), from + DesignBlock);
    stretches.insert(stretches.end(), excerpt.begin() + static_cast<std::ptrdiff_t>(from),
                     excerpt.begin() + static_cast<std::ptrdiff_t>(to));
  }
  return stretches;
}

// How many descent passes over samples fit in samplePasses.
int PassesFor(std::size_t samplePasses, std::size_t samples) {
  return static_cast<int>(std::clamp<std::size_t>(samplePasses / std::max<std::size_t>(samples, 1), 1,
                                                  MaxDescentPasses));
}

class Designer {
 public:
  Designer(std::span<const uint8_t> samples, const DeltaLevels& levels)
      : samples_(samples),
        levels_(levels),
        errors_(DeltaTableOf(FixedMoves(levels.Count(), {0, 0, 0, 0}), levels, 0), levels) {}

  int64_t Cost(const DeltaMoves& moves) const {
    return DeltaPathCost(DeltaTableOf(moves, levels_, 0), errors_, samples_);
  }

  DeltaMoves BestFixedMoves(int64_t& cost) const {
    const int levels = levels_.Count();
    std::optional<DeltaMoves> best;
    cost = std::numeric_limits<int64_t>::max();
    for (int outer = 1; outer <= std::min(6, levels); ++outer) {
      for (int inner = 0; inner < outer; ++inner) {
        for (int tilt = -1; tilt <= 1; ++tilt) {
          const std::array<int, DeltaCodes> steps = {-outer, -inner + tilt, inner + tilt, outer};
          if (steps[1] >= steps[2] && inner > 0) continue;
          const DeltaMoves moves = FixedMoves(levels, steps);
          const int64_t candidate = Cost(moves);
          if (candidate < cost) {
            cost = candidate;
            best = moves;
          }
        }
      }
    }
    return best ? *best : FixedMoves(levels, {-1, 0, 0, 1});
  }

  // Each state's four moves made the levels that best cover the samples that
  // follow it on the best path.
  DeltaMoves Redesigned(const DeltaMoves& moves) const {
    const DeltaTable table = DeltaTableOf(moves, levels_, 0);
    const std::optional<DeltaPath> path = SearchDeltaPath(table, errors_, samples_, std::nullopt, false);
    if (!path) return moves;
    const int states = table.States();
    std::vector<std::array<int32_t, 256>> following(static_cast<std::size_t>(states));
    for (auto& counts : following) counts.fill(0);
    uint8_t previous = path->Start;
    for (std::size_t t = 0; t < samples_.size(); ++t) {
      ++following[previous][samples_[t]];
      previous = path->States[t];
    }
    DeltaMoves result = moves;
    const int levels = levels_.Count();
    for (int state = 0; state < states; ++state) {
      const auto& counts = following[static_cast<std::size_t>(state)];
      std::vector<std::pair<uint8_t, int32_t>> seen;
      for (int sample = 0; sample < 256; ++sample) {
        if (counts[static_cast<std::size_t>(sample)] > 0) {
          seen.emplace_back(static_cast<uint8_t>(sample), counts[static_cast<std::size_t>(sample)]);
        }
      }
      if (seen.empty()) continue;
      int64_t bestCost = std::numeric_limits<int64_t>::max();
      std::array<uint8_t, DeltaCodes> best{};
      std::array<int, DeltaCodes> pick{};
      for (pick[0] = 0; pick[0] < levels; ++pick[0]) {
        for (pick[1] = pick[0]; pick[1] < levels; ++pick[1]) {
          for (pick[2] = pick[1]; pick[2] < levels; ++pick[2]) {
            for (pick[3] = pick[2]; pick[3] < levels; ++pick[3]) {
              int64_t total = 0;
              for (const auto& [sample, count] : seen) {
                const int32_t* row = errors_.Row(sample);
                int32_t least = row[StateOf(pick[0], 0)];
                for (int k = 1; k < DeltaCodes; ++k) least = std::min(least, row[StateOf(pick[static_cast<std::size_t>(k)], 0)]);
                total += int64_t{least} * count;
                if (total >= bestCost) break;
              }
              if (total < bestCost) {
                bestCost = total;
                for (int k = 0; k < DeltaCodes; ++k) best[static_cast<std::size_t>(k)] = static_cast<uint8_t>(pick[static_cast<std::size_t>(k)]);
              }
            }
          }
        }
      }
      result.To[static_cast<std::size_t>(state)] = best;
    }
    return result;
  }

  // One pass over every move: each tried at the levels nearby, all of them
  // in one pass over the samples, the best kept while it lowers the exact
  // cost.
  bool Descend(DeltaMoves& moves, int64_t& cost) const {
    bool improved = false;
    const int levels = levels_.Count();
    for (std::size_t state = 0; state < moves.To.size(); ++state) {
      for (std::size_t code = 0; code < DeltaCodes; ++code) {
        const int current = moves.To[state][code];
        std::array<uint8_t, MoveLanes> tried{};
        for (int k = 0; k < MoveLanes; ++k) {
          const int step = (k / 2 + 1) * (k % 2 == 0 ? -1 : 1);
          const int level = current + step;
          tried[static_cast<std::size_t>(k)] = static_cast<uint8_t>(level < 0 || level >= levels ? current : level);
        }
        const std::array<int64_t, MoveLanes> costs =
            MoveCosts(moves, static_cast<int>(state), static_cast<int>(code), tried, errors_, samples_);
        for (int k = 0; k < MoveLanes; ++k) {
          if (costs[static_cast<std::size_t>(k)] < cost) {
            cost = costs[static_cast<std::size_t>(k)];
            moves.To[state][code] = tried[static_cast<std::size_t>(k)];
          }
        }
        improved = improved || moves.To[state][code] != current;
      }
    }
    return improved;
  }

 private:
  std::span<const uint8_t> samples_;
  const DeltaLevels& levels_;
  DeltaErrors errors_;
};

// The codes of the whole sample through the designed moves. A pass must end
// in the state it began from, so the path is searched again from the state
// the best free path ends in, to end there too. Where no path of that length
// comes back to it, that state's own code is made to stay at its level,
// which lets every length come back.
DeltaEncoding FinalEncoding(DeltaMoves moves, const DeltaLevels& levels, std::span<const uint8_t> samples);

}  // namespace

DeltaTable DeltaTableOf(const DeltaMoves& moves, const DeltaLevels& levels, uint8_t start) {
  DeltaTable table;
  const int states = moves.Levels * DeltaCodes;
  table.LevelCount = moves.Levels;
  table.Start = start;
  for (int state = 0; state < states; ++state) {
    const int level = LevelOfState(state);
    table.SoundControl.push_back(levels.SoundControl[static_cast<std::size_t>(level)]);
    table.LevelIndex.push_back(static_cast<uint8_t>(level));
    std::array<uint8_t, DeltaCodes> next{};
    for (int code = 0; code < DeltaCodes; ++code) {
      next[static_cast<std::size_t>(code)] =
          static_cast<uint8_t>(StateOf(moves.To[static_cast<std::size_t>(state)][static_cast<std::size_t>(code)], code));
    }
    table.Next.push_back(next);
  }
  return table;
}

namespace {

// A table designed from the start: the best fixed moves, redesigned while
// that lowers the cost, then up to passes of the descent.
DeltaMoves Designed(const Designer& designer, int passes) {
  int64_t cost = 0;
  DeltaMoves moves = designer.BestFixedMoves(cost);
  for (int round = 0; round < 8; ++round) {
    DeltaMoves redesigned = designer.Redesigned(moves);
    const int64_t redesignedCost = designer.Cost(redesigned);
    if (redesignedCost >= cost) break;
    moves = std::move(redesigned);
    cost = redesignedCost;
  }
  for (int pass = 0; pass < passes && designer.Descend(moves, cost); ++pass) {
  }
  return moves;
}

// The level every sample of the excerpt plays on the best path through the
// moves, for the judge.
std::vector<int32_t> PlayedLevels(const DeltaMoves& moves, const DeltaLevels& levels,
                                  std::span<const uint8_t> excerpt) {
  const DeltaTable table = DeltaTableOf(moves, levels, 0);
  const DeltaErrors errors(table, levels);
  const std::optional<DeltaPath> path = SearchDeltaPath(table, errors, excerpt, std::nullopt, false);
  std::vector<int32_t> played;
  if (!path) return played;
  played.reserve(path->States.size());
  for (const uint8_t state : path->States) played.push_back(levels.Position[table.LevelIndex[state]]);
  return played;
}

// What EncodeDelta of one candidate asks of a judge: nothing.
class SoleCandidate : public DeltaJudge {
 public:
  std::size_t Best(std::span<const uint8_t>, std::size_t, const std::vector<std::vector<int32_t>>&) override {
    return 0;
  }
};

}  // namespace

DeltaEncoding EncodeDelta(std::span<const uint8_t> samples, const DeltaLevels& levels) {
  SoleCandidate sole;
  return EncodeDelta(samples, std::span<const DeltaLevels>(&levels, 1), sole);
}

DeltaEncoding EncodeDelta(std::span<const uint8_t> samples, std::span<const DeltaLevels> candidates,
                          DeltaJudge& judge) {
  const std::vector<uint8_t> excerpt = DesignExcerpt(samples);
  const std::vector<uint8_t> stretches = FirstStretches(excerpt);
  const bool finishing = stretches.size() < excerpt.size();
  const std::size_t firstSamplePasses =
      (finishing ? DescentSamplePasses - FinishingSamplePasses : DescentSamplePasses) / candidates.size();
  std::vector<DeltaMoves> designed;
  for (const DeltaLevels& levels : candidates) {
    designed.push_back(Designed(Designer(stretches, levels), PassesFor(firstSamplePasses, stretches.size())));
  }
  std::size_t chosen = 0;
  if (candidates.size() > 1) {
    std::vector<std::vector<int32_t>> played;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      played.push_back(PlayedLevels(designed[k], candidates[k], excerpt));
    }
    chosen = std::min(judge.Best(excerpt, DesignBlock, played), candidates.size() - 1);
  }
  DeltaMoves moves = std::move(designed[chosen]);
  const DeltaLevels& levels = candidates[chosen];
  if (finishing) {
    const Designer designer(excerpt, levels);
    int64_t cost = designer.Cost(moves);
    const int passes = PassesFor(FinishingSamplePasses, excerpt.size());
    for (int pass = 0; pass < passes && designer.Descend(moves, cost); ++pass) {
    }
  }
  DeltaEncoding encoding = FinalEncoding(std::move(moves), levels, samples);
  encoding.Candidate = chosen;
  return encoding;
}


namespace {

DeltaEncoding FinalEncoding(DeltaMoves moves, const DeltaLevels& levels, std::span<const uint8_t> samples) {
  DeltaTable table = DeltaTableOf(moves, levels, 0);
  const DeltaErrors errors(table, levels);
  const std::optional<DeltaPath> free = SearchDeltaPath(table, errors, samples, std::nullopt, false);
  const uint8_t end = free && !free->States.empty() ? free->States.back() : 0;
  std::optional<DeltaPath> path = SearchDeltaPath(table, errors, samples, end, true);
  if (!path) {
    const int code = end % DeltaCodes;
    moves.To[end][static_cast<std::size_t>(code)] = static_cast<uint8_t>(LevelOfState(end));
    table = DeltaTableOf(moves, levels, end);
    path = SearchDeltaPath(table, errors, samples, end, true);
  }
  DeltaEncoding encoding;
  table.Start = end;
  encoding.Table = std::move(table);
  if (path) {
    encoding.Codes = std::move(path->Codes);
    encoding.Cost = path->Cost;
  }
  return encoding;
}

}  // namespace

}  // namespace brasslark
