#include "fast_search.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "bit_eval.h"
#include "bitboard.h"
#include "move_gen.h"
#include "search.h"
#include "trans_table.h"

namespace {

constexpr int Infinity = 32767;
// Nodes three or more plies above the leaves are looked up in the table and
// their moves ordered by the position they leave (see Order); nearer the
// leaves, moves are tried by the tiers of their cells.
//
// Ordering weights: per reply left to the opponent, for a corner, per point
// of positional score.
constexpr int ReplyWeight = 16, CornerWeight = 256, ScoreWeight = 64;
// Nodes this far above the leaves order their moves by the replies each
// leaves; nearer the leaves counting them costs more than it saves.
constexpr int ReplyOrderDepth = 6;
// Shallower searches run before the real one, to fill the table: two plies
// apart, so each ends on the same side's move as the real one. A search one
// ply shallower leaves stored moves that order the real one worse.
constexpr int WarmUpPasses = 2;
// A pass searching alone first looks for the value the pass before it found
// within this much either way (see Aspired).
constexpr int AspirationWindow = 3;
// Passes this deep may use a second thread (see HelperUse).
constexpr int ParallelDepth = 5;
// A last warm-up pass of this many nodes announces a long real search: two
// plies deeper, it visits some eight times as many.
constexpr std::uint64_t HelperNodes = 20000;
// Nodes of the first line this far above the leaves share their children.
constexpr int SplitDepth = 4;
// Nodes this far above the leaves look up their children before searching them.
constexpr int EtcDepth = 4;

// SearchOrder as bit numbers, the cells the search may play on, and those
// cells in tiers by their weight while the corners are empty (corners, good,
// plain, beside a corner): the order tried near the leaves.
template <class L>
struct MoveOrder {
  int count = 0;
  int bits[L::Size * L::Size]{};
  typename L::Bits searchable = 0;
  typename L::Bits tiers[4]{};
};

template <class L, std::size_t N>
MoveOrder<L> MakeMoveOrder(const std::array<int, N>& order, const BitWeights<L>& w) {
  MoveOrder<L> r;
  r.count = L::Geometry().searchMoves;
  for (int i = 0; i < r.count; ++i) {
    int bit = r.bits[i] = BitOfIndex<L>(order[i]);
    r.searchable |= BitAt<L>(bit);
    int weight = w.byState[0].weights[bit];
    r.tiers[weight >= 50 ? 0 : weight >= 4 ? 1 : weight > -8 ? 2 : 3] |= BitAt<L>(bit);
  }
  return r;
}

// A position seen from the side to move, with its positional score kept
// up to date move by move: the weights change only when a corner is taken.
template <class L>
struct Position {
  using Bits = typename L::Bits;
  using Tables = typename BitWeights<L>::State;
  Bits own, opp;          // discs of the side to move and of the other side
  const Tables* tables;   // of the state of the corners
  int score;              // own's weight sum minus opp's

  static Position Make(const BitWeights<L>& w, Bits own, Bits opp) {
    const Tables* tables = &w.byState[w.StateOf(own | opp)];
    return {own, opp, tables, WeightSum<L>(tables->weights, own) - WeightSum<L>(tables->weights, opp)};
  }

  // Where the gains of the lines turned by a move at bit are looked up.
  const std::int16_t* LineGains(const BitWeights<L>&, int bit) const { return tables->lineGain[bit]; }

  // The position after own plays the move at bit, turning t (with the gain
  // of LineGains); the opponent is then to move.
  Position Play(const BitWeights<L>& w, int bit, const Turned<L>& t) const {
    Bits move = BitAt<L>(bit);
    Bits mover = own | move | t.discs, rest = opp & ~t.discs;
    int after = -(score + tables->weights[bit] + t.gain);
    if (!(move & w.corners)) return {rest, mover, tables, after};
    // Taking a corner changes the weights of a few cells only.
    int state = static_cast<int>(tables - w.byState);
    return {rest, mover, &w.byState[state | 1 << w.cornerOf[bit]], w.AfterCorner(state, bit, mover, rest, after)};
  }

  // The same discs with the other side to move.
  Position Passed() const { return {opp, own, tables, -score}; }

  // Evaluate for the side that moved into this position.
  int EvaluateForMover() const { return own == 0 ? 32000 : -score; }
};

// One search: the position's tree below the root, alpha-beta in the
// fail-soft form. Node values are for the side to move. Aligned to a cache
// line, so two searches side by side never share one.
template <class L>
class alignas(64) BitSearch {
 public:
  using Bits = typename L::Bits;
  using Pos = Position<L>;

  BitSearch(const BitWeights<L>& weights, const Rays<L>& rays, const MoveOrder<L>& order,
            TransTable<Bits>& table, const std::atomic<bool>* stop)
      : w_(weights), rays_(rays), order_(order), table_(table), stop_(stop) {}

  // The root as the literal search runs it: SearchOrder, the window
  // (-32767, 32767), and a move replaces the best only with a strictly
  // greater value. Returns the value for the side that moved into the root.
  int Root(Bits own, Bits opp, int depth, std::int32_t* bestMove) {
    ++nodes;
    Pos root = Pos::Make(w_, own, opp);
    MoveSet<L> set = LegalMovesByRay<L>(own, opp);
    Bits moves = set.all & order_.searchable;
    if (moves == 0) return FinalScoreBits<L>(opp, own);
    int alpha = -Infinity;
    bool first = true;
    for (int i = 0; i < order_.count; ++i) {
      int bit = order_.bits[i];
      if (!HasBit(moves, bit)) continue;
      if (StopRequested()) return 0;
      Pos child = root.Play(w_, bit, FlipsOf<L>(rays_, set, bit, opp, root.LineGains(w_, bit)));
      int v;
      if (depth == 1) {
        ++nodes;
        v = child.EvaluateForMover();
      } else if (first) {
        v = -Node(child, depth - 1, false, -Infinity, -alpha);
      } else {
        // A null-window probe first: only a move that beats alpha needs its exact value.
        v = -Node(child, depth - 1, false, -alpha - 1, -alpha);
        if (v > alpha) v = -Node(child, depth - 1, false, -Infinity, -alpha);
      }
      if (stopped_) return 0;
      first = false;
      if (v > alpha) {
        alpha = v;
        if (bestMove) *bestMove = IndexOfBit<L>(bit);
      }
    }
    return -alpha;
  }

  // The same answer as Root, found another way: first the best value V over
  // all moves, searched best first; then the first move in SearchOrder whose
  // value reaches V, by null-window tests. Root keeps a move only when it
  // beats every earlier one, so it ends on exactly that move with alpha = V.
  // With a helper (a search on the same table), the two threads share the
  // moves of the first line of the tree (see Split). guess: what V is
  // thought to be, or NoGuess.
  int BestFirstRoot(Bits own, Bits opp, int depth, std::int32_t* bestMove, BitSearch* helper = nullptr,
                    int guess = NoGuess) {
    ++nodes;
    Pos root = Pos::Make(w_, own, opp);
    MoveSet<L> set = LegalMovesByRay<L>(own, opp);
    Bits moves = set.all & order_.searchable;
    if (moves == 0) return FinalScoreBits<L>(opp, own);
    TransEntry e;
    Split share;
    share.count = Order(root, set, moves, table_.Find(own, opp, e) ? e.move : -1, share.children, true);
    share.depth = depth;
    Team team;
    std::thread second;
    if (helper != nullptr) {
      try {
        second = std::thread([&] { helper->Help(team); });
        team_ = &team;
      } catch (const std::system_error&) {
        // No thread to be had: this one searches alone.
      }
    }
    Lead(share, guess);
    if (second.joinable()) {
      team.Finish();
      second.join();
      team_ = nullptr;
      nodes += helper->nodes;
      helper->nodes = 0;
      if (helper->stopped_) stopped_ = true;
    }
    if (stopped_) return 0;
    int best = share.best, bestBit = share.bestBit;
    table_.Store(own, opp, depth, best, best, bestBit);
    int chosen = bestBit;
    for (int i = 0; i < order_.count && order_.bits[i] != bestBit; ++i) {
      int bit = order_.bits[i];
      if (!HasBit(moves, bit)) continue;
      Pos child = root.Play(w_, bit, FlipsOf<L>(rays_, set, bit, opp, root.LineGains(w_, bit)));
      int v = -Node(child, depth - 1, false, -best, -best + 1);
      if (stopped_) return 0;
      if (v >= best) {
        chosen = bit;
        break;
      }
    }
    if (bestMove) *bestMove = IndexOfBit<L>(chosen);
    return -best;
  }

  static constexpr int NoGuess = Infinity + 1;

  std::uint64_t nodes = 0;

 private:
  struct Child {
    Pos pos;
    int bit;
    int score;  // rank among its siblings, best highest
  };

  // The children of a node, handed out best first: only as many are put in
  // order as are searched.
  struct Children {
    Child made[L::Size * L::Size];
    // Rank * 256 + 255 - place in made: no two alike, and of equal ranks the
    // one made first is the greater.
    std::int64_t keys[L::Size * L::Size];
    int count = 0;

    // The child searched i-th, once the first i are handed out: the best of the rest.
    const Child& Pick(int i) {
      int top = i;
      for (int k = i + 1; k < count; ++k)
        if (keys[k] > keys[top]) top = k;
      std::swap(keys[i], keys[top]);
      return made[255 - (keys[i] & 255)];
    }
  };

  // A node on the first line of the tree (the first child of the first
  // child, and so on from the root), searched with the full window: once its
  // first child is searched, each later one goes to whichever thread takes it
  // next, as a null-window test against the best value so far, searched
  // exactly only when it beats that.
  struct Split {
    Child children[L::Size * L::Size];
    int count = 0;
    int depth = 0;
    std::atomic<int> next{1};
    int active = 0;    // children the helper is searching, guarded by the team's mutex
    std::mutex mutex;  // guards best and bestBit
    int best = -Infinity - 1;
    int bestBit = -1;

    int Best() {
      std::lock_guard<std::mutex> lock(mutex);
      return best;
    }
    void Offer(int v, int bit) {
      std::lock_guard<std::mutex> lock(mutex);
      if (v > best) {
        best = v;
        bestBit = bit;
      }
    }
  };

  // The splits open to the helper, deepest last, and its wake-ups.
  struct Team {
    std::mutex mutex;
    std::condition_variable changed;
    static constexpr int MaxOpen = 64;
    Split* open[MaxOpen];
    int depth = 0;
    unsigned news = 0;
    bool finished = false;

    // False when too many splits are open already (the split then stays the leader's).
    bool Open(Split& s) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (depth == MaxOpen) return false;
        open[depth++] = &s;
        ++news;
      }
      changed.notify_all();
      return true;
    }
    // Once closed, a split is only touched again by its own thread.
    void Close(Split& s) {
      std::unique_lock<std::mutex> lock(mutex);
      --depth;
      changed.wait(lock, [&] { return s.active == 0; });
    }
    void Finish() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
      }
      changed.notify_all();
    }
  };

  // The leading thread at a split: the first child on the first line, then
  // its share of the rest. guess: of the split's value, or NoGuess.
  void Lead(Split& s, int guess = NoGuess) {
    const Child& first = s.children[0];
    int v = guess != NoGuess && team_ == nullptr ? -Aspired(first.pos, s.depth - 1, -guess)
                                                 : -FirstLine(first.pos, s.depth - 1);
    if (stopped_) return;
    s.Offer(v, s.children[0].bit);
    bool shared = team_ != nullptr && team_->Open(s);
    for (int i; (i = s.next.fetch_add(1)) < s.count;)
      if (!Settle(s, i)) break;
    if (shared) team_->Close(s);
  }

  // Value of a node for the side to move, searched alone: first in a narrow
  // window around a guess of it, which spares most of the work of the first
  // line when the guess holds; in full when the value falls outside.
  int Aspired(const Pos& p, int depth, int guess) {
    int v = Node(p, depth, false, guess - AspirationWindow, guess + AspirationWindow);
    if (stopped_ || (v > guess - AspirationWindow && v < guess + AspirationWindow)) return v;
    return Node(p, depth, false, -Infinity, Infinity);
  }

  // Value of a node of the first line for the side to move.
  int FirstLine(const Pos& p, int depth) {
    if (team_ == nullptr || depth < SplitDepth) return Node(p, depth, false, -Infinity, Infinity);
    MoveSet<L> set = LegalMovesByRay<L>(p.own, p.opp);
    Bits moves = set.all & order_.searchable;
    if (moves == 0) return Node(p, depth, false, -Infinity, Infinity);
    ++nodes;
    if (StopRequested()) return 0;
    int ttMove = -1;
    if (TransEntry e; table_.Find(p.own, p.opp, e)) {
      ttMove = e.move;
      if (e.depth == depth && e.lower == e.upper) return e.lower;
    }
    Split s;
    s.depth = depth;
    s.count = Order(p, set, moves, ttMove, s.children, depth >= ReplyOrderDepth);
    Lead(s);
    if (stopped_) return 0;
    table_.Store(p.own, p.opp, depth, s.best, s.best, s.bestBit);
    return s.best;
  }

  // The helper: children of the deepest open split until the pass is done.
  void Help(Team& team) {
    std::unique_lock<std::mutex> lock(team.mutex);
    while (!team.finished && !stopped_) {
      Split* s = nullptr;
      int i = 0;
      for (int k = team.depth - 1; k >= 0 && s == nullptr; --k) {
        i = team.open[k]->next.fetch_add(1);
        if (i < team.open[k]->count) s = team.open[k];
      }
      if (s == nullptr) {
        unsigned seen = team.news;
        team.changed.wait(lock, [&] { return team.finished || team.news != seen; });
        continue;
      }
      ++s->active;
      lock.unlock();
      Settle(*s, i);
      lock.lock();
      --s->active;
      team.changed.notify_all();
    }
  }

  // Whether child i of the split was settled; false once the search is stopped.
  bool Settle(Split& s, int i) {
    int best = s.Best();
    const Child& c = s.children[i];
    int v = -Node(c.pos, s.depth - 1, false, -best - 1, -best);
    if (v > best) v = -Node(c.pos, s.depth - 1, false, -Infinity, -best);
    if (stopped_) return false;
    if (v > best) s.Offer(v, c.bit);
    return true;
  }

  bool StopRequested() {
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) stopped_ = true;
    return stopped_;
  }

  // Value of a node with depth plies left (depth >= 1) for the side to move.
  int Node(const Pos& p, int depth, bool byPass, int alpha, int beta) {
    if (depth == 1) return LastMove(p, beta);
    ++nodes;
    if (StopRequested()) return 0;
    // Two plies above the leaves the move that last cut off there is tried
    // first, before all moves are found: often the others are not needed.
    int best = -Infinity - 1, tried = -1;
    if (depth == 2 && nearLeavesKiller_ >= 0) {
      Turned<L> flips = LegalFlips(p, nearLeavesKiller_);
      if (flips.discs != 0) {
        tried = nearLeavesKiller_;
        best = -LastMove(p.Play(w_, tried, flips), -alpha);
        if (stopped_) return 0;
        if (best >= beta) return best;
        if (best > alpha) alpha = best;
      }
    }
    MoveSet<L> set = LegalMovesByRay<L>(p.own, p.opp);
    Bits moves = set.all & order_.searchable;
    if (moves == 0) {
      // After a pass: scored as a finished game.
      if (byPass) return FinalScoreBits<L>(p.own, p.opp);
      return -Node(p.Passed(), depth - 1, true, -beta, -alpha);
    }
    if (tried >= 0) moves &= ~BitAt<L>(tried);
    if (depth == 2) return NearLeaves(p, set, moves, alpha, beta, best);
    return Interior(p, set, moves, depth, alpha, beta);
  }

  // Value of a node one ply above the depth limit for the side to move: exact
  // below beta, a lower bound from beta on, so alpha plays no part. The move
  // that last cut off here is tried first, before all moves are found. A side
  // without a move here is scored as a finished game (after a pass, or as a
  // pass at the depth limit).
  [[gnu::always_inline]] int LastMove(const Pos& p, int beta) {
    ++nodes;
    if (StopRequested()) return 0;
    int best = -Infinity - 1, tried = -1;
    if (frontierKiller_ >= 0) {
      Turned<L> flips = LegalFlips(p, frontierKiller_);
      if (flips.discs != 0) {
        tried = frontierKiller_;
        best = p.Play(w_, tried, flips).EvaluateForMover();
        if (best >= beta) return best;
      }
    }
    MoveSet<L> set = LegalMovesByRay<L>(p.own, p.opp);
    Bits moves = set.all & order_.searchable;
    if (moves == 0) return FinalScoreBits<L>(p.own, p.opp);
    if (tried >= 0) moves &= ~BitAt<L>(tried);
    return Frontier(p, set, moves, beta, best);
  }

  // The discs the side to move turns by a move at bit; none when the move is
  // not one the search makes.
  Turned<L> LegalFlips(const Pos& p, int bit) const {
    Bits cell = BitAt<L>(bit);
    if (!(order_.searchable & cell) || ((p.own | p.opp) & cell)) return {};
    return Flips<L>(rays_, bit, p.own, p.opp, p.LineGains(w_, bit));
  }

  // One ply above the depth limit: the best Evaluate after any move.
  // best: the value of the move tried already and left out of moves, or
  // -Infinity - 1 when none was.
  int Frontier(const Pos& p, const MoveSet<L>& set, Bits moves, int beta, int best) {
    // Corners change the weights, and a move that can turn every disc of the
    // opponent (all may turn, all on the move's lines) may leave it none:
    // those moves are played out one by one.
    Bits exact = moves & w_.corners;
    if ((p.opp & ~set.turnable) == 0)
      ForEachBit(moves & ~exact, [&](int bit) {
        if ((p.opp & ~rays_.lines[bit]) == 0) exact |= BitAt<L>(bit);
        return false;
      });
    bool cut = ForEachBit(exact, [&](int bit) {
      int v = p.Play(w_, bit, FlipsOf<L>(rays_, set, bit, p.opp, p.LineGains(w_, bit))).EvaluateForMover();
      if (v <= best) return false;
      best = v;
      if (best < beta) return false;
      frontierKiller_ = bit;
      return true;
    });
    if (cut) return best;
    // The others only add their cell's weight and their lines' gains to the score.
    Bits rest = moves & ~exact;
    if (rest == 0) return best;
    // Cleared whole, which costs less than a pass over the moves.
    int gain[BitWeights<L>::Cells] = {};
    AddLineGains<L>(rays_, set, rest, p.opp, p.tables->lineGain, gain);
    const std::int16_t* weights = p.tables->weights;
    int top = -1;
    ForEachBit(rest, [&](int bit) {
      int value = p.score + weights[bit] + gain[bit];
      if (value > best) {
        best = value;
        top = bit;
      }
      return false;
    });
    if (best >= beta && top >= 0) frontierKiller_ = top;
    return best;
  }

  // Two plies above the depth limit: children made one at a time in the
  // order of the tiers, so a cut-off spares the rest. best is the value of
  // the child searched already and left out of moves, or -Infinity - 1.
  int NearLeaves(const Pos& p, const MoveSet<L>& set, Bits moves, int alpha, int beta, int best) {
    // True once the child at bit ends the search of this node.
    auto cuts = [&](int bit) {
      Pos child = p.Play(w_, bit, FlipsOf<L>(rays_, set, bit, p.opp, p.LineGains(w_, bit)));
      // Below -alpha the child's value is exact: no second search is needed.
      int v = -LastMove(child, -alpha);
      if (stopped_) return true;
      if (v > best) {
        best = v;
        if (v > alpha) alpha = v;
        if (alpha >= beta) {
          nearLeavesKiller_ = bit;
          return true;
        }
      }
      return false;
    };
    for (Bits tier : order_.tiers)
      if (ForEachBit(moves & tier, cuts)) return stopped_ ? 0 : best;
    return best;
  }

  // Three or more plies above the leaves.
  int Interior(const Pos& p, const MoveSet<L>& set, Bits moves, int depth, int alpha, int beta) {
    int ttMove = -1;
    if (TransEntry e; table_.Find(p.own, p.opp, e)) {
      ttMove = e.move;
      if (e.depth == depth) {
        if (e.lower >= beta) return e.lower;
        if (e.upper <= alpha) return e.upper;
        if (e.lower == e.upper) return e.lower;
      }
    }
    int alphaIn = alpha, best = -Infinity - 1, bestBit = -1;
    bool first = true;
    // True once the child ends the search of this node.
    auto cuts = [&](const Pos& child, int bit) {
      int v;
      if (first) {
        v = -Node(child, depth - 1, false, -beta, -alpha);
        first = false;
      } else {
        v = -Node(child, depth - 1, false, -alpha - 1, -alpha);
        if (v > alpha && v < beta) v = -Node(child, depth - 1, false, -beta, -alpha);
      }
      if (stopped_) return true;
      if (v > best) {
        best = v;
        bestBit = bit;
        if (v > alpha) alpha = v;
      }
      return alpha >= beta;
    };
    // Where no child is looked up ahead, the stored move, which Order puts
    // first, is searched before the others are made: it often cuts.
    if (depth < EtcDepth && ttMove >= 0 && HasBit(moves, ttMove)) {
      moves &= ~BitAt<L>(ttMove);
      if (cuts(p.Play(w_, ttMove, FlipsOf<L>(rays_, set, ttMove, p.opp, p.LineGains(w_, ttMove))), ttMove) ||
          moves == 0)
        return Settled(p, depth, alphaIn, beta, best, bestBit);
    }
    Children children;
    Make(p, set, moves, ttMove, children, depth >= ReplyOrderDepth);
    if (depth - 1 >= 3)
      for (int k = 0; k < children.count; ++k) table_.Prefetch(children.made[k].pos.own, children.made[k].pos.opp);
    if (depth >= EtcDepth) {
      // A child already known to refute beta ends the node before any search
      // (the first such in the order of search).
      const Child* refuter = nullptr;
      int value = 0;
      for (int k = 0; k < children.count; ++k) {
        const Child& c = children.made[k];
        TransEntry e;
        if ((refuter == nullptr || c.score > refuter->score) && table_.Find(c.pos.own, c.pos.opp, e) &&
            e.depth == depth - 1 && -e.upper >= beta) {
          refuter = &c;
          value = -e.upper;
        }
      }
      if (refuter != nullptr) {
        table_.Store(p.own, p.opp, depth, value, Infinity, refuter->bit);
        return value;
      }
    }
    for (int i = 0; i < children.count; ++i) {
      const Child& c = children.Pick(i);
      if (cuts(c.pos, c.bit)) break;
    }
    return Settled(p, depth, alphaIn, beta, best, bestBit);
  }

  // Stores what the search of a node found and returns its value.
  int Settled(const Pos& p, int depth, int alphaIn, int beta, int best, int bestBit) {
    if (stopped_) return 0;
    int lower = best > alphaIn ? best : -Infinity;
    int upper = best < beta ? best : Infinity;
    table_.Store(p.own, p.opp, depth, lower, upper, bestBit);
    return best;
  }

  // The children of a node, ranked: the stored best move first, then by the
  // position each leaves: few replies for the opponent, a corner taken, a low
  // positional score for the opponent. Equal ones keep the order they were
  // made in.
  void Make(const Pos& p, const MoveSet<L>& set, Bits moves, int ttMove, Children& out, bool byReplies) {
    int count = 0;
    ForEachBit(moves, [&](int bit) {
      Child& c = out.made[count];
      c.pos = p.Play(w_, bit, FlipsOf<L>(rays_, set, bit, p.opp, p.LineGains(w_, bit)));
      c.bit = bit;
      if (bit == ttMove)
        c.score = 1 << 24;
      else
        c.score = (byReplies ? -ReplyWeight * PopCount(LegalMoves<L>(c.pos.own, c.pos.opp)) : 0) +
                  ((BitAt<L>(bit) & w_.corners) ? CornerWeight : 0) - ScoreWeight * c.pos.score;
      out.keys[count] = static_cast<std::int64_t>(c.score) * 256 + (255 - count);
      ++count;
      return false;
    });
    out.count = count;
  }

  // The children of a node best first (see Make).
  int Order(const Pos& p, const MoveSet<L>& set, Bits moves, int ttMove, Child* children, bool byReplies) {
    Children all;
    Make(p, set, moves, ttMove, all, byReplies);
    for (int i = 0; i < all.count; ++i) children[i] = all.Pick(i);
    return all.count;
  }

  const BitWeights<L>& w_;
  const Rays<L>& rays_;
  const MoveOrder<L>& order_;
  TransTable<Bits>& table_;
  const std::atomic<bool>* stop_;
  bool stopped_ = false;
  Team* team_ = nullptr;  // while leading a helper
  int frontierKiller_ = -1;
  int nearLeavesKiller_ = -1;
};

// Table sizes: 2^17 entries of 24 bytes (3 MiB) for 8x8, 2^18 of 48 bytes
// (12 MiB) for 10x10; larger tables save few nodes and miss the caches more.
constexpr int SlotBits8 = 17;
constexpr int SlotBits10 = 18;

// One search at a time per board size.
std::mutex SearchMutex;

std::atomic<int> ThreadsWanted{0};

// When a search has a second thread. It costs more processor time than it
// saves in waiting, which only pays where the wait is long: by default, on a
// machine with two cores, the real search shares its work when its last
// warm-up pass had HelperNodes nodes or more; when asked for two threads,
// every pass from ParallelDepth does.
enum class HelperUse { Never, LongSearches, Always };

HelperUse HelperPolicy() {
  int wanted = ThreadsWanted.load(std::memory_order_relaxed);
  if (wanted == 0) return std::thread::hardware_concurrency() >= 2 ? HelperUse::LongSearches : HelperUse::Never;
  return wanted >= 2 ? HelperUse::Always : HelperUse::Never;
}

template <class L>
FastSearchResult RunFastSearch(const BitWeights<L>& weights, const Rays<L>& rays, const MoveOrder<L>& order,
                               TransTable<typename L::Bits>& table, const Board& board, int side,
                               int depth, std::int32_t& bestMove, const std::atomic<bool>* stop) {
  std::lock_guard<std::mutex> lock(SearchMutex);
  table.NewSearch();
  auto own = DiscsOf<L>(board, side), opp = DiscsOf<L>(board, 5 - side);
  BitSearch<L> search(weights, rays, order, table, stop);
  bestMove = NoMove;
  FastSearchResult result;
  if (depth == 1) {
    result.value = search.Root(own, opp, depth, &bestMove);
  } else {
    HelperUse use = HelperPolicy();
    std::optional<BitSearch<L>> helper;
    if (use != HelperUse::Never && depth >= ParallelDepth) helper.emplace(weights, rays, order, table, stop);
    // Shallower passes first leave the best replies in the table for the last one.
    int firstPass = depth - 2 * WarmUpPasses;
    while (firstPass < 2) firstPass += 2;
    std::uint64_t passNodes = 0;
    int guess = BitSearch<L>::NoGuess;
    for (int d = firstPass; d <= depth; d += 2) {
      bool last = d == depth;
      bool shared = use == HelperUse::Always || (last && passNodes >= HelperNodes);
      BitSearch<L>* second = helper && d >= ParallelDepth && shared ? &*helper : nullptr;
      std::uint64_t before = search.nodes;
      int value = search.BestFirstRoot(own, opp, d, last ? &bestMove : nullptr, second, guess);
      guess = -value;
      passNodes = search.nodes - before;
      if (last) result.value = value;
    }
  }
  result.nodes = search.nodes;
  return result;
}

}  // namespace

void SetFastSearchThreads(int threads) { ThreadsWanted.store(threads, std::memory_order_relaxed); }

FastSearchResult FastSearch8(const Board& board, int side, int depth, std::int32_t& bestMove,
                             const std::atomic<bool>* stop) {
  static const MoveOrder<Layout8> order = MakeMoveOrder<Layout8>(SearchOrder8, BitWeights8());
  static TransTable<Layout8::Bits> table(SlotBits8);
  static const Rays<Layout8> rays;
  return RunFastSearch<Layout8>(BitWeights8(), rays, order, table, board, side, depth, bestMove, stop);
}

FastSearchResult FastSearch10(const Board& board, int side, int depth, std::int32_t& bestMove,
                              const std::atomic<bool>* stop) {
  static const MoveOrder<Layout10> order = MakeMoveOrder<Layout10>(SearchOrder10, BitWeights10());
  static TransTable<Layout10::Bits> table(SlotBits10);
  static const Rays<Layout10> rays;
  return RunFastSearch<Layout10>(BitWeights10(), rays, order, table, board, side, depth, bestMove, stop);
}
