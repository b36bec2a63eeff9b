// The node search (frame and body), the quiescence search and the killers.
#include <algorithm>

#include "engine/eval.h"
#include "engine/search.h"
#include "engine/search_params.h"

namespace {

// Shifts of 31 or more would leave the 32-bit range; the increment saturates.
inline uint64_t power_of_two(int n) { return uint64_t(1) << std::min(std::max(n, 0), 30); }

inline int8_t stored_depth(int depth) { return int8_t(std::min(std::max(depth, -128), 127)); }

// The table keeps a mate as a distance from the node that stored it; a node
// at ply converts on the way in and out.
inline int score_to_tt(int s, int ply) {
  return s > MATE_BOUND ? s + ply : s < -MATE_BOUND ? s - ply : s;
}
inline int score_from_tt(int s, int ply) {
  return s > MATE_BOUND ? s - ply : s < -MATE_BOUND ? s + ply : s;
}

}  // namespace

int16_t Search::search(const Board& b, int depth, int ply, MoveList& pv, int16_t alpha,
                       int16_t beta, bool null_ok) {
  // Count the node first, then the clock (the quiescence search tests first).
  ++nodes;
  if (((nodes + qnodes) & TIME_CHECK_MASK) == 0) check_deadline();

  // Table cut-off: a deep enough entry narrows the window or settles the node.
  TTEntry& slot = tt[tt_index(b.hash)];
  if (slot.key == b.hash && slot.bound != BOUND_NONE) {
    ++tt_hits;
    // Positions of the game or of the current line must be searched, so that
    // repetitions are seen.
    if (slot.depth >= depth && b.half_move_clock < TT_CUTOFF_MAX_CLOCK &&
        rt.find(b.hash) == rt.end()) {
      const int s = score_from_tt(slot.score, ply);
      switch (slot.bound) {
        case BOUND_EXACT:
          if (slot.best_move != NULL_MOVE) pv.push(slot.best_move);
          return int16_t(s);
        case BOUND_LOWER:
          if (s >= alpha) alpha = int16_t(s);
          break;
        case BOUND_UPPER:
          if (s < beta) beta = int16_t(s);
          break;
      }
      if (alpha >= beta) return alpha;
    }
  } else {
    ++tt_misses;
  }

  // The map's entries stay where they are while others come and go, and the
  // lines below this node leave its count at 1 or more.
  int32_t& occurrences = rt[b.hash];
  ++occurrences;
  const int16_t score = search_moves(b, depth, ply, pv, alpha, beta, null_ok);
  if (--occurrences == 0) rt.erase(b.hash);

  // A node without a best move only fills an empty slot.
  if (pv.count > 0 || slot.key == 0) {
    const Bound bound = score <= alpha ? BOUND_UPPER : score >= beta ? BOUND_LOWER : BOUND_EXACT;
    tt_store(slot, b.hash, pv.count > 0 ? pv[0] : NULL_MOVE, score, depth, ply, bound);
  }

  if (pv.count > 0) reward_best_move(pv[0], depth, ply, score);
  return score;
}

void Search::tt_store(TTEntry& slot, HashKey key, const Move& best, int score, int depth, int ply,
                      Bound bound) {
  ++tt_stores;
  if (slot.key != 0 && slot.key != key) ++tt_collisions;
  slot.key = key;
  slot.best_move = best;
  slot.score = int16_t(score_to_tt(score, ply));
  slot.depth = stored_depth(depth);
  slot.bound = bound;
}

void Search::reward_best_move(const Move& m, int depth, int ply, int score) {
  history[m.from][m.to] += power_of_two(depth);
  history_max = std::max(history_max, history[m.from][m.to]);
  if (score > MATE_BOUND) {
    mate_history[m.from][m.to] -= power_of_two(ply);
    mate_history_max = std::max(mate_history_max, mate_history[m.from][m.to]);
  }
}

int16_t Search::search_moves(const Board& b, int depth, int ply, MoveList& pv, int16_t alpha,
                             int16_t beta, bool null_ok) {
  const Color side = b.to_move();
  const bool check = in_check(b, side);

  // Draws: the fifty-move rule, unless the move that reached it mated, and
  // the third occurrence (this node's own count, raised by search, included).
  if (b.half_move_clock == FIFTY_MOVE_PLIES)
    return check && count_legal_moves(b) == 0 ? int16_t(ply - MATE) : 0;
  if (is_triple_rep(b)) return 0;

  // Mate distance: no score here lies beyond being mated or mating at this
  // ply, so a window outside those bounds is settled at once.
  alpha = std::max<int16_t>(alpha, int16_t(ply - MATE));
  beta = std::min<int16_t>(beta, int16_t(MATE - ply));
  if (alpha >= beta) return alpha;

  // Out of depth: settle the captures.  The per-ply tables end at MAX_PLY,
  // so a line that long is cut to its quiescence value too.
  if (depth < 1 || ply >= MAX_PLY - 1) return qsearch(b, -1, ply, alpha, beta);

  // Null move: if passing still fails high, a real move would too.  Its child
  // keeps this ply and may not pass again.
  MoveList child;
  if (null_ok && !check && pop_count(b.occupied) >= NULL_MOVE_MIN_PIECES) {
    prefetch_slot(b.hash ^ zobrist_side);
    const int r = depth >= NULL_MOVE_DEEP_DEPTH ? NULL_MOVE_DEEP_REDUCTION : NULL_MOVE_REDUCTION;
    Board copy = b;
    copy.set_to_move(opposite(side));
    const int16_t v =
        int16_t(-search(copy, depth - r - 1, ply, child, int16_t(-beta), int16_t(-beta + 1), false));
    if (v >= beta) {
      ++stats[STAT_NULL];
      return v;
    }
  }

  // The moves, best first; an empty list is mate or stalemate.
  MoveList list;
  gen_moves(b, list);
  const Move hash_move = probe_hash_move(b);
  if (list.count == 0) return check ? int16_t(ply - MATE) : 0;
  // The table move outranks every other, so it goes first as it is; the rest
  // are scored only if it does not cut the node off, with the history values
  // of this moment (its search changes the tables).  Moving it to the front
  // keeps the others in generation order, so equal scores still tie-break the
  // same way.
  int32_t scores[256];
  PickOrder order;
  HistorySnapshot snapshot;
  const bool hash_first = move_to_front(list, hash_move);
  if (hash_first) {
    take_history_snapshot(list, snapshot);
  } else {
    score_moves(b, ply, list, hash_move, scores);
    order.set(scores, 0, list.count);
    order.pick(list, 0);
  }
  // Each child probes its table slot first thing: start loading it early.
  prefetch_slot(b.key_after(list[0]));

  const int16_t material = side == WHITE ? b.material : int16_t(-b.material);
  int legal = 0;
  bool raised = false;
  int d = depth;
  int i = 0;
  for (; i < list.count; ++i) {
    // Most cut-offs come at the first move, so the slots of later moves are
    // loaded only once it has failed: from then on one move ahead.
    if (i == 1) {
      if (hash_first) {
        // The table move did not cut the node off: now order the rest.
        score_moves(b, ply, list, hash_move, scores, &snapshot);
        order.set(scores, 1, list.count);
      }
      order.pick(list, 1);
      prefetch_slot(b.key_after(list[1]));
    }
    const Move m = list[i];
    if (i >= 1 && i + 1 < list.count) {
      order.pick(list, i + 1);
      prefetch_slot(b.key_after(list[i + 1]));
    }
    Board copy = b;
    if (!copy.apply(m)) continue;
    ++legal;
    // Extensions: out of check, and a pawn to its seventh rank.
    const bool gives_check = in_check(copy, copy.to_move());
    const int extend = check || is_pawn_to_seventh(m) ? 1 : 0;
    stats[STAT_EXT] += extend;

    // Futility and razoring: a quiet-looking move that cannot bring the
    // material near alpha is skipped near the leaves, or makes the rest of
    // the node one ply shallower at the razoring depth.
    if (d <= RAZOR_DEPTH && !extend && !check && !gives_check && !raised &&
        m.promote() == NULL_KIND) {
      // The exchange value walks the captures on a square: only the pruning
      // tests read it.
      const int16_t value = int16_t(material + see(b, m));
      if (d == FUTILITY_DEPTH) {
        if (value + FUTILITY_MARGIN < alpha) {
          ++stats[STAT_FUT];
          continue;
        }
      } else if (d == EXTENDED_FUTILITY_DEPTH) {
        if (value + EXTENDED_FUTILITY_MARGIN < alpha) {
          ++stats[STAT_XFT];
          continue;
        }
      } else if (d == RAZOR_DEPTH && value + RAZOR_MARGIN <= alpha) {
        ++stats[STAT_RZR];
        d = RAZOR_DEPTH - 1;
      }
    }

    const int cd = d - 1 + extend;
    const int16_t null_alpha = int16_t(-alpha - 1), null_beta = int16_t(-alpha);
    int16_t v;
    child.count = 0;
    // Principal-variation search: the first move with the full window, the
    // others with a null window, searched again only when they land inside.
    if (i == 0) {
      v = int16_t(-search(copy, cd, ply + 1, child, int16_t(-beta), int16_t(-alpha), true));
    } else {
      // Late-move reduction: a late quiet move is first searched a ply
      // shallower, and at full depth only when it beats alpha.
      if (i >= LMR_MIN_INDEX && d >= LMR_MIN_DEPTH && m.promote() != QUEEN && !extend && !check &&
          !gives_check) {
        v = int16_t(-search(copy, d - 2, ply + 1, child, null_alpha, null_beta, true));
        if (v <= alpha) {
          ++stats[STAT_LMR];
          continue;
        }
        child.count = 0;
        v = int16_t(-search(copy, d - 1, ply + 1, child, null_alpha, null_beta, true));
      } else {
        v = int16_t(-search(copy, cd, ply + 1, child, null_alpha, null_beta, true));
      }
      if (v > alpha && v < beta) {
        child.count = 0;
        v = int16_t(-search(copy, cd, ply + 1, child, int16_t(-beta), int16_t(-alpha), true));
      }
    }

    // A new best move; a cut-off ends the node.
    if (v > alpha) {
      alpha = v;
      set_pv(pv, m, child);
      if (ply == 0 && b.hash == root_hash) root_move = m;
      if (v >= beta) {
        if (i > 0) update_killers(ply, m, v);
        break;
      }
      raised = true;
    }
  }

  if (legal == 0) return check ? int16_t(ply - MATE) : 0;
  if (pv.count > 0) ++stats[STAT_PV_HIST + std::min(i, HISTOGRAM_SLOTS - 1)];
  return alpha;
}

// Puts the move of the list that equals m first, the moves before it one
// place later; false (and the list unchanged) when none equals m.
bool move_to_front(MoveList& list, const Move& m) {
  int at = 0;
  while (at < list.count && list[at] != m) ++at;
  if (at == list.count) return false;
  const Move found = list[at];
  for (; at > 0; --at) list[at] = list[at - 1];
  list[0] = found;
  return true;
}

void Search::update_killers(int ply, const Move& m, int16_t v) {
  if (v > MATE_BOUND && mate_killers[ply] != m) {
    mate_killers[ply] = m;
    return;
  }
  if (m.capture() != NULL_KIND || m.promote() == QUEEN) return;
  if (killers[ply] != m) {
    killers2[ply] = killers[ply];
    killers[ply] = m;
  }
}

int16_t Search::qsearch(const Board& b, int qdepth, int ply, int16_t alpha, int16_t beta) {
  if (((qnodes + nodes) & TIME_CHECK_MASK) == 0) check_deadline();
  ++qnodes;

  // Stand pat: the side to move may decline every capture.
  Eval eval(b);
  int16_t best = std::max(eval.evaluate(), alpha);
  if (best >= beta) return best;

  MoveList list;
  gen_captures(b, list);
  // Queen promotions by a push: the only quiet moves worth settling.
  const Color side = b.to_move();
  const Bitboard seventh = rank_mask(side == WHITE ? 6 : 1);
  for (Bitboard p = b.pieces(side, PAWN) & seventh; p; p &= p - 1) {
    const Square from = first_bit(p);
    const Square to = side == WHITE ? from + 8 : from - 8;
    if (!test_bit(b.occupied, to)) list.push(from, to, side, PAWN, NULL_KIND, QUEEN, false);
  }
  if (list.count == 0) return best;

  int32_t scores[256];
  for (int i = 0; i < list.count; ++i)
    scores[i] = see(b, list[i]) + (list[i].promote() == QUEEN ? QUIESCENCE_PROMOTION_BONUS : 0);
  sort_by_score(list, scores);

  int k = 0;
  for (; k < list.count; ++k) {
    Board copy = b;
    if (!copy.apply(list[k])) continue;
    const int16_t v = int16_t(-qsearch(copy, qdepth - 1, ply + 1, int16_t(-beta), int16_t(-best)));
    if (v >= best) best = v;
    if (best >= beta) break;
  }
  ++stats[STAT_QPV_HIST + std::min(k, HISTOGRAM_SLOTS - 1)];
  return best;
}
