#include "main/delta/DeltaMoveCosts.h"

#include <utility>
#include <vector>

// The lanes are GCC vectors that never cross a call: every function that
// handles them is inlined into one of the two loops below, so the warning
// about how such vectors would be passed between functions built for
// different processors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace brasslark {

namespace {

constexpr int32_t Unreached = 1 << 30;
// Costs grow by at most one squared error per step between two rescalings:
// far below the room an int32 leaves above Unreached.
constexpr std::size_t StepsPerRescale = 32;

struct Graph {
  int States = 0;
  std::vector<uint16_t> Start;  // States + 1 offsets into From
  std::vector<uint8_t> From;
};

// Every state's predecessors, leaving out the move that the lanes vary.
Graph GraphWithout(const DeltaMoves& moves, int state, int code) {
  Graph graph;
  graph.States = moves.Levels * DeltaCodes;
  std::vector<std::vector<uint8_t>> lists(static_cast<std::size_t>(graph.States));
  for (int from = 0; from < graph.States; ++from) {
    for (int c = 0; c < DeltaCodes; ++c) {
      if (from == state && c == code) continue;
      const int to = moves.To[static_cast<std::size_t>(from)][static_cast<std::size_t>(c)] * DeltaCodes + c;
      auto& list = lists[static_cast<std::size_t>(to)];
      if (list.empty() || list.back() != from) list.push_back(static_cast<uint8_t>(from));
    }
  }
  graph.Start.push_back(0);
  for (const auto& list : lists) {
    graph.From.insert(graph.From.end(), list.begin(), list.end());
    graph.Start.push_back(static_cast<uint16_t>(graph.From.size()));
  }
  return graph;
}

// The eight lanes as one register of eight or two of four: the widest the
// processor has. The same sums either way.
using Four = int32_t __attribute__((vector_size(16)));
using Eight = int32_t __attribute__((vector_size(32)));

template <typename Part>
struct Lanes {
  static constexpr int Width = static_cast<int>(sizeof(Part) / sizeof(int32_t));
  static constexpr int Parts = MoveLanes / Width;
  Part part[Parts];

  [[gnu::always_inline]] static Lanes All(int32_t value) {
    Lanes lanes;
    for (Part& p : lanes.part) p = Part{} + value;
    return lanes;
  }
  [[gnu::always_inline]] int32_t Get(int k) const { return part[k / Width][k % Width]; }
  [[gnu::always_inline]] void Set(int k, int32_t value) { part[k / Width][k % Width] = value; }
};

template <typename Part>
[[gnu::always_inline]] inline Lanes<Part> Least(const Lanes<Part>& a, const Lanes<Part>& b) {
  Lanes<Part> least;
  for (int i = 0; i < Lanes<Part>::Parts; ++i) least.part[i] = a.part[i] < b.part[i] ? a.part[i] : b.part[i];
  return least;
}

// Keeps the costs relative to the best of each lane, adding the best to the
// lane's total.
template <typename Part>
[[gnu::always_inline]] inline void Rescale(Lanes<Part>* values, int states, int64_t* totals) {
  const Lanes<Part> unreached = Lanes<Part>::All(Unreached);
  Lanes<Part> best = unreached;
  for (int s = 0; s < states; ++s) best = Least(best, values[s]);
  for (int s = 0; s < states; ++s) {
    for (int i = 0; i < Lanes<Part>::Parts; ++i) values[s].part[i] -= best.part[i];
    values[s] = Least(values[s], unreached);
  }
  for (int k = 0; k < MoveLanes; ++k) totals[k] += best.Get(k);
}

template <typename Part>
[[gnu::always_inline]] inline std::array<int64_t, MoveLanes> Run(const Graph& graph, int state, int code,
                                                                  const std::array<uint8_t, MoveLanes>& levels,
                                                                  const DeltaErrors& errors,
                                                                  std::span<const uint8_t> samples) {
  using Group = Lanes<Part>;
  const int states = graph.States;
  Group varied{};  // per lane, the state the varied move leads to
  for (int k = 0; k < MoveLanes; ++k) varied.Set(k, levels[static_cast<std::size_t>(k)] * DeltaCodes + code);
  const Group unreached = Group::All(Unreached);
  // On the stack, where the compiler keeps vectors aligned.
  Group costs[MaxDeltaStates] = {};
  Group nexts[MaxDeltaStates] = {};
  Group* cost = costs;
  Group* next = nexts;
  int64_t totals[MoveLanes] = {};
  for (std::size_t t = 0; t < samples.size(); ++t) {
    const int32_t* row = errors.Row(samples[t]);
    for (int to = 0; to < states; ++to) {
      Group least = unreached;
      for (int p = graph.Start[static_cast<std::size_t>(to)]; p < graph.Start[static_cast<std::size_t>(to) + 1]; ++p) {
        least = Least(least, cost[graph.From[static_cast<std::size_t>(p)]]);
      }
      next[to] = least;
    }
    const Group& from = cost[state];
    for (int to = code; to < states; to += DeltaCodes) {
      Group& target = next[to];
      for (int i = 0; i < Group::Parts; ++i) {
        const Part offered = varied.part[i] == to ? from.part[i] : unreached.part[i];
        target.part[i] = target.part[i] < offered ? target.part[i] : offered;
      }
    }
    for (int to = 0; to < states; ++to) {
      for (Part& part : next[to].part) part += row[to];
    }
    std::swap(cost, next);
    if ((t + 1) % StepsPerRescale == 0) Rescale(cost, states, totals);
  }
  Rescale(cost, states, totals);
  std::array<int64_t, MoveLanes> result{};
  for (int k = 0; k < MoveLanes; ++k) result[static_cast<std::size_t>(k)] = totals[k];
  return result;
}

__attribute__((target("avx2"))) std::array<int64_t, MoveLanes> RunAvx2(
    const Graph& graph, int state, int code, const std::array<uint8_t, MoveLanes>& levels,
    const DeltaErrors& errors, std::span<const uint8_t> samples) {
  return Run<Eight>(graph, state, code, levels, errors, samples);
}

std::array<int64_t, MoveLanes> RunPlain(const Graph& graph, int state, int code,
                                        const std::array<uint8_t, MoveLanes>& levels, const DeltaErrors& errors,
                                        std::span<const uint8_t> samples) {
  return Run<Four>(graph, state, code, levels, errors, samples);
}

}  // namespace

std::array<int64_t, MoveLanes> MoveCosts(const DeltaMoves& moves, int state, int code,
                                         const std::array<uint8_t, MoveLanes>& levels, const DeltaErrors& errors,
                                         std::span<const uint8_t> samples) {
  const Graph graph = GraphWithout(moves, state, code);
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? RunAvx2(graph, state, code, levels, errors, samples)
              : RunPlain(graph, state, code, levels, errors, samples);
}

}  // namespace brasslark
