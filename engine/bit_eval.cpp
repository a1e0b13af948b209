#include "bit_eval.h"

namespace {

// The weight of each cell beside an empty corner under the corner rule.
constexpr int EdgeBesideEmpty = -8, DiagonalBesideEmpty = -24;

template <class L>
BitWeights<L> ByBit(const WeightTables& t) {
  const BoardGeometry& g = L::Geometry();
  BitWeights<L> w;
  for (int k = 0; k < 4; ++k) {
    w.cornerCell[k] = BitAt<L>(BitOfIndex<L>(t.corners[k]));
    w.corners |= w.cornerCell[k];
  }
  for (int state = 0; state < 16; ++state) {
    // The taken table holds the values beside a taken corner.
    const std::int32_t* table = state == 0 ? t.open : t.taken;
    for (int x = 0; x < L::Size; ++x)
      for (int y = 0; y < L::Size; ++y)
        w.byState[state][L::Column * x + y] = static_cast<std::int16_t>(table[CellIndex(g, x, y) - g.first]);
    if (state == 0) continue;
    for (int k = 0; k < 4; ++k) {
      if (state & (1 << k)) continue;
      w.byState[state][BitOfIndex<L>(t.cNeighbours[k][0])] = EdgeBesideEmpty;
      w.byState[state][BitOfIndex<L>(t.cNeighbours[k][1])] = EdgeBesideEmpty;
      w.byState[state][BitOfIndex<L>(t.xNeighbour[k])] = DiagonalBesideEmpty;
    }
  }
  return w;
}

}  // namespace

const BitWeights<Layout8>& BitWeights8() {
  static const BitWeights<Layout8> weights = ByBit<Layout8>(Weights8);
  return weights;
}

const BitWeights<Layout10>& BitWeights10() {
  static const BitWeights<Layout10> weights = ByBit<Layout10>(Weights10);
  return weights;
}
