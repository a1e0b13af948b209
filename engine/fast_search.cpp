#include "fast_search.h"

#include <mutex>
#include <thread>

#include "bit_search.h"
#include "move_gen.h"
#include "search.h"

namespace {

// Table sizes: 2^15 entries of 32 bytes (1 MiB) for 8x8, 2^18 of 48 bytes
// (12 MiB) for 10x10. A larger table saves few nodes and misses the caches
// more: at level 9 on 8x8, 2^17 entries saved 1.3% of the nodes and cost 8%
// more time than 2^15.
constexpr int SlotBits8 = 15;
constexpr int SlotBits10 = 18;

// One search at a time per board size.
std::mutex SearchMutex;

std::atomic<int> ThreadsWanted{0};
std::atomic<SearchBuild> BuildWanted{SearchBuild::Best};

bool Runs(SearchBuild build) {
  switch (build) {
    case SearchBuild::Best:
    case SearchBuild::Generic:
      return true;
#ifdef KANTARI_VECTOR_MOVES
    case SearchBuild::Avx2:
      return ModernScalarSupported;
    case SearchBuild::Avx512:
      return WideVectorsSupported;
#endif
    default:
      return false;
  }
}

// The build asked for, or for Best the fastest this processor runs.
SearchBuild BuildToRun() {
  SearchBuild build = BuildWanted.load(std::memory_order_relaxed);
  if (build != SearchBuild::Best) return build;
  for (SearchBuild fastest : {SearchBuild::Avx512, SearchBuild::Avx2})
    if (Runs(fastest)) return fastest;
  return SearchBuild::Generic;
}

HelperUse HelperPolicy() {
  int wanted = ThreadsWanted.load(std::memory_order_relaxed);
  if (wanted == 0) return std::thread::hardware_concurrency() >= 2 ? HelperUse::LongSearches : HelperUse::Never;
  return wanted >= 2 ? HelperUse::Always : HelperUse::Never;
}

// The search built for this processor.
template <class L>
FastSearchResult RunFastSearch(const SearchTables<L>& tables, const Board& board, int side, int depth,
                               std::int32_t& bestMove, const std::atomic<bool>* stop) {
  std::lock_guard<std::mutex> lock(SearchMutex);
  HelperUse use = HelperPolicy();
  switch (BuildToRun()) {
#ifdef KANTARI_VECTOR_MOVES
    case SearchBuild::Avx512:
      return avx512::Search<L>(tables, board, side, depth, bestMove, stop, use);
    case SearchBuild::Avx2:
      return avx2::Search<L>(tables, board, side, depth, bestMove, stop, use);
#endif
    default:
      return generic::Search<L>(tables, board, side, depth, bestMove, stop, use);
  }
}

}  // namespace

void SetFastSearchThreads(int threads) { ThreadsWanted.store(threads, std::memory_order_relaxed); }

bool SetFastSearchBuild(SearchBuild build) {
  if (!Runs(build)) return false;
  BuildWanted.store(build, std::memory_order_relaxed);
  return true;
}

FastSearchResult FastSearch8(const Board& board, int side, int depth, std::int32_t& bestMove,
                             const std::atomic<bool>* stop) {
  static const MoveOrder<Layout8> order = MakeMoveOrder<Layout8>(SearchOrder8, BitWeights8());
  static TransTable<Layout8::Bits> table(SlotBits8);
  static const Rays<Layout8> rays;
  return RunFastSearch<Layout8>({BitWeights8(), rays, order, table}, board, side, depth, bestMove, stop);
}

FastSearchResult FastSearch10(const Board& board, int side, int depth, std::int32_t& bestMove,
                              const std::atomic<bool>* stop) {
  static const MoveOrder<Layout10> order = MakeMoveOrder<Layout10>(SearchOrder10, BitWeights10());
  static TransTable<Layout10::Bits> table(SlotBits10);
  static const Rays<Layout10> rays;
  return RunFastSearch<Layout10>({BitWeights10(), rays, order, table}, board, side, depth, bestMove, stop);
}
