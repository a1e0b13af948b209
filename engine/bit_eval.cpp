/*
 * Builds, once per board size, the read-only weight tables that the bitboard evaluation and search
 * read. The constructor fills the per-cell weights of each of the sixteen corner states from the
 * open or taken table. Only then does it derive, in this order, the line gains, the bit planes and
 * the per-corner change tables, since all three read the finished weights. BitWeights8 and
 * BitWeights10 each hand out one static instance, built on the first call.
 */
#include "bit_eval.h"

#include <stdexcept>

namespace {

// The weight of each cell beside an empty corner under the corner rule.
constexpr int EdgeBesideEmpty = -8, DiagonalBesideEmpty = -24;

// Twice the weight of the cells strictly between a and b along every line
// from a, for each state.
template <class L>
void FillLineGains(BitWeights<L>& w) {
  // Column and row steps of the eight directions, in the same order as Rays uses, so d means the
  // same direction in both.
  constexpr int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  constexpr int dy[8] = {1, 0, 1, -1, -1, 0, -1, 1};
  for (int state = 0; state < 16; ++state)
    for (int x = 0; x < L::Size; ++x)
      for (int y = 0; y < L::Size; ++y)
        for (int d = 0; d < 8; ++d) {
          int sum = 0;
          for (int cx = x + dx[d], cy = y + dy[d]; cx >= 0 && cy >= 0 && cx < L::Size && cy < L::Size;
               cx += dx[d], cy += dy[d]) {
            // lineGain[a][b] is written before b's own weight is added. So the cell beside a gets
            // 0, and with weights 5 and -8 on the next two cells, the third gets 2*(5-8) = -6.
            // Cells on no line from a keep 0.
            int cell = L::Column * cx + cy;
            w.byState[state].lineGain[L::Column * x + y][cell] = static_cast<std::int16_t>(2 * sum);
            sum += w.byState[state].weights[cell];
          }
        }
}

}  // namespace

template <class L>
BitWeights<L>::BitWeights(const WeightTables& t) {
  const BoardGeometry& g = L::Geometry();
  for (int k = 0; k < 4; ++k) {
    cornerCell[k] = BitAt<L>(BitOfIndex<L>(t.corners[k]));
    corners |= cornerCell[k];
  }
  for (int state = 0; state < 16; ++state) {
    // The taken table holds the values beside a taken corner.
    const std::int32_t* table = state == 0 ? t.open : t.taken;
    // The source tables are indexed by mailbox index minus the geometry's first cell; the result
    // is stored by bit number.
    for (int x = 0; x < L::Size; ++x)
      for (int y = 0; y < L::Size; ++y)
        byState[state].weights[L::Column * x + y] = static_cast<std::int16_t>(table[CellIndex(g, x, y) - g.first]);
    // With no corner taken the open table stands as it is.
    if (state == 0) continue;
    for (int k = 0; k < 4; ++k) {
      // Only corners still empty in this state get the corner rule; around a taken corner the
      // taken table's values stay.
      if (state & (1 << k)) continue;
      byState[state].weights[BitOfIndex<L>(t.cNeighbours[k][0])] = EdgeBesideEmpty;
      byState[state].weights[BitOfIndex<L>(t.cNeighbours[k][1])] = EdgeBesideEmpty;
      byState[state].weights[BitOfIndex<L>(t.xNeighbour[k])] = DiagonalBesideEmpty;
    }
  }
  // Must follow the weight fill above, since the gains are sums of those weights.
  FillLineGains(*this);
  for (int state = 0; state < 16; ++state)
    for (int bit = 0; bit < Cells; ++bit) {
      if (BitAt<L>(bit) & corners) continue;
      int weight = byState[state].weights[bit], biasedWeight = weight + PlaneBias;
      // Non-corner weights must lie in -24..15 to fit the six biased and four positive planes. For
      // example, weight 5 is biased to 29, so it sets biased planes 0, 2, 3 and 4 and positive
      // planes 0 and 2.
      if (biasedWeight < 0 || biasedWeight >= 1 << BiasedPlanes || weight >= 1 << PositivePlanes)
        throw std::logic_error("a weight does not fit the bit planes");
      for (int k = 0; k < BiasedPlanes; ++k)
        if (biasedWeight & (1 << k)) biased[state][k] |= BitAt<L>(bit);
      for (int k = 0; k < PositivePlanes; ++k)
        if (weight > 0 && (weight & (1 << k))) positive[state][k] |= BitAt<L>(bit);
    }
  for (int bit = 0; bit < Cells; ++bit) cornerOf[bit] = -1;
  for (int k = 0; k < 4; ++k) cornerOf[BitOfIndex<L>(t.corners[k])] = static_cast<std::int8_t>(k);
  for (int state = 0; state < 16; ++state)
    for (int k = 0; k < 4; ++k)
      for (int bit = 0; bit < Cells; ++bit) {
        // When corner k is already taken in state, state | 1 << k equals state, so every delta is
        // 0 and no cell is marked.
        int delta = byState[state | 1 << k].weights[bit] - byState[state].weights[bit];
        change[state][k].delta[bit] = static_cast<std::int16_t>(delta);
        if (delta != 0) change[state][k].cells |= BitAt<L>(bit);
      }
}

template struct BitWeights<Layout8>;
template struct BitWeights<Layout10>;

const BitWeights<Layout8>& BitWeights8() {
  // C++ runs this initialisation once, on the first call, even when several threads call at the
  // same time.
  static const BitWeights<Layout8> weights(Weights8);
  return weights;
}

const BitWeights<Layout10>& BitWeights10() {
  static const BitWeights<Layout10> weights(Weights10);
  return weights;
}
