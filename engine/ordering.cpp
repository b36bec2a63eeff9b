// Static exchange evaluation and move ordering.
#include "engine/search.h"
#include "engine/search_params.h"

namespace {

bool is_castle(const Move& m) { return m.is_castle_kingside() || m.is_castle_queenside(); }

// score + term in two's complement, without signed overflow.
inline int32_t add_wrapping(int32_t score, uint64_t term) {
  return int32_t(uint32_t(score) + uint32_t(term));
}

// What the exchange evaluation reads of a position: the pieces' sets, the
// occupancies and the side to move.  Its captures change nothing else, so
// they skip the keys and sums that Board's setters keep.
struct ExchangeBoard {
  Bitboard by_color[2];
  Bitboard by_kind[6];
  Bitboard occupied;
  Bitboard occupied_45;
  Bitboard occupied_90;
  Bitboard occupied_135;
  Color side;

  explicit ExchangeBoard(const Board& b)
      : by_color{b.by_color[0], b.by_color[1]},
        by_kind{b.by_kind[0], b.by_kind[1], b.by_kind[2], b.by_kind[3], b.by_kind[4], b.by_kind[5]},
        occupied(b.occupied),
        occupied_45(b.occupied_45),
        occupied_90(b.occupied_90),
        occupied_135(b.occupied_135),
        side(b.to_move()) {}

  Color to_move() const { return side; }
  Bitboard pieces(Color c, Kind k) const { return by_color[c] & by_kind[k]; }
  void toggle_occupancy(Square sq) {
    occupied ^= masks_0[sq];
    occupied_45 ^= masks_45[sq];
    occupied_90 ^= masks_90[sq];
    occupied_135 ^= masks_135[sq];
  }
  // The exchange's step: the mover leaves from for to, and the other side
  // moves.  The sets are not updated on to itself: no attack set of to holds
  // to, so whatever stands there is never a candidate, and the piece there
  // is the last mover (a pawn stays a pawn), which the caller keeps.  Only an
  // en-passant capture, onto an empty square, changes its occupancy.
  void capture(const Move& m) {
    by_color[side] ^= masks_0[m.from];
    by_kind[m.kind()] ^= masks_0[m.from];
    toggle_occupancy(m.from);
    if (!test_bit(occupied, m.to)) toggle_occupancy(m.to);
    side = opposite(side);
  }
};

// The least valuable capturer onto to of x's side to move; victim is the kind
// standing on to.
template <typename Position>
Move lowest_capturer(const Position& x, Square to, Kind victim) {
  const Color t = x.to_move();
  const Bitboard pawns = x.pieces(t, PAWN);
  // The two pawn squares, right-hand first; those off the board are skipped.
  const int step_right = t == WHITE ? -7 : 7;
  const int step_left = t == WHITE ? -9 : 9;
  const bool right_ok = t == WHITE ? file_of(to) != 7 : file_of(to) != 0;
  const bool left_ok = t == WHITE ? file_of(to) != 0 : file_of(to) != 7;
  const Square right = to + step_right, left = to + step_left;
  if (right_ok && right >= 0 && right < 64 && test_bit(pawns, right))
    return Move(right, to, t, PAWN, victim, NULL_KIND, false);
  if (left_ok && left >= 0 && left < 64 && test_bit(pawns, left))
    return Move(left, to, t, PAWN, victim, NULL_KIND, false);

  Bitboard set = knight_attacks[to] & x.pieces(t, KNIGHT);
  if (set) return Move(first_bit(set), to, t, KNIGHT, victim, NULL_KIND, false);
  const Bitboard bishops = x.pieces(t, BISHOP), rooks = x.pieces(t, ROOK);
  const Bitboard queens = x.pieces(t, QUEEN);
  const Bitboard diagonal =
      diagonal_reach_toward(to, bishops | queens, x.occupied_45, x.occupied_135);
  set = diagonal & bishops;
  if (set) return Move(first_bit(set), to, t, BISHOP, victim, NULL_KIND, false);
  const Bitboard straight = straight_reach_toward(to, rooks | queens, x.occupied, x.occupied_90);
  set = straight & rooks;
  if (set) return Move(first_bit(set), to, t, ROOK, victim, NULL_KIND, false);
  set = (diagonal | straight) & queens;
  if (set) return Move(first_bit(set), to, t, QUEEN, victim, NULL_KIND, false);
  set = king_attacks[to] & x.pieces(t, KING);
  if (set) return Move(first_bit(set), to, t, KING, victim, NULL_KIND, false);
  return NULL_MOVE;
}

}  // namespace

Move least_valuable_capturer(const Board& x, Square to) {
  return lowest_capturer(x, to, x.kind_at(to));
}

// Each step plays the next capture; the capturer leaves its square, so a
// slider behind it is found on a later step (batteries).  A capturing pawn
// stays a pawn for the rest of the exchange, and the pawn taken en passant
// stays on its square.  The value of step n is its victim's value less the
// value of step n + 1 when that is positive, worked back from the last step.
int16_t Search::see(const Board& b, const Move& m) {
  if (m.capture() == NULL_KIND) return 0;
  // Every step after the first takes a piece, so there are at most 65.
  int gains[66];
  int steps = 0;
  ExchangeBoard x(b);
  Move next = m;
  do {
    gains[steps++] = piece_values[next.capture()];
    x.capture(next);
    next = lowest_capturer(x, m.to, next.kind());
  } while (next != NULL_MOVE && steps < 66);
  int v = gains[--steps];
  while (steps > 0) {
    const int below = v;
    v = gains[--steps];
    if (below > 0) v -= below;
  }
  return int16_t(v);
}

Move Search::probe_hash_move(const Board& b) {
  const TTEntry& slot = tt[tt_index(b.hash)];
  if (slot.key == b.hash && slot.bound != BOUND_NONE) {
    ++tt_hits;
    return slot.best_move;
  }
  ++tt_misses;
  return NULL_MOVE;
}

void Search::order_moves(const Board& b, int ply, MoveList& list) {
  order_moves_with(b, ply, list, probe_hash_move(b));
}

void Search::order_moves_with(const Board& b, int ply, MoveList& list, const Move& hash_move) {
  int32_t scores[256];
  score_moves(b, ply, list, hash_move, scores);
  sort_by_score(list, scores);
}

void Search::take_history_snapshot(const MoveList& list, HistorySnapshot& snapshot) const {
  for (int i = 0; i < list.count; ++i) {
    snapshot.history[i] = history[list[i].from][list[i].to];
    snapshot.mate_history[i] = mate_history[list[i].from][list[i].to];
  }
  snapshot.history_max = history_max;
  snapshot.mate_history_max = mate_history_max;
}

void Search::score_moves(const Board& b, int ply, const MoveList& list, const Move& hash_move,
                         int32_t* scores, const HistorySnapshot* snapshot) {
  const Color side = b.to_move();
  const uint64_t h_max = snapshot ? snapshot->history_max : history_max;
  const uint64_t mh_max = snapshot ? snapshot->mate_history_max : mate_history_max;
  if (h_max != 0 && history_divisor.divisor != h_max) history_divisor.set(h_max);
  if (mh_max != 0 && mate_history_divisor.divisor != mh_max) mate_history_divisor.set(mh_max);
  const bool back_two = ply >= KILLER_BACK_MIN_PLY;
  const int back = ply - KILLER_BACK_PLIES;
  for (int i = 0; i < list.count; ++i) {
    const Move& m = list[i];
    int32_t score = 0;
    if (m == hash_move) {
      scores[i] = ORDER_HASH_MOVE;
      continue;
    }
    if (m == mate_killers[ply]) {
      scores[i] = ORDER_MATE_KILLER;
      continue;
    }
    if (back_two && m == mate_killers[back]) {
      scores[i] = ORDER_MATE_KILLER_BACK;
      continue;
    }
    if (m.capture() != NULL_KIND) {
      const int16_t s = see(b, m);
      if (s > 0) {
        scores[i] = ORDER_WINNING_CAPTURE + s;
        continue;
      }
      if (s == 0) {
        scores[i] = ORDER_EVEN_CAPTURE;
        continue;
      }
      score = s;
    }
    if (m.promote() == QUEEN && m.capture() == NULL_KIND) {
      scores[i] = ORDER_QUEEN_PROMOTION;
      continue;
    }
    if (m == killers[ply]) {
      scores[i] = score + ORDER_KILLER;
      continue;
    }
    if (back_two && m == killers[back]) {
      scores[i] = score + ORDER_KILLER_BACK;
      continue;
    }
    if (m == killers2[ply]) {
      scores[i] = score + ORDER_KILLER2;
      continue;
    }
    if (back_two && m == killers2[back]) {
      scores[i] = score + ORDER_KILLER2_BACK;
      continue;
    }
    if (is_castle(m)) {
      scores[i] = score + ORDER_CASTLE;
      continue;
    }
    const Square f = m.from, d = m.to;
    if (mh_max != 0) {
      const uint64_t entry = snapshot ? snapshot->mate_history[i] : mate_history[f][d];
      score = add_wrapping(score, mate_history_divisor.divide(entry * MATE_HISTORY_WEIGHT));
    }
    if (h_max != 0) {
      const uint64_t entry = snapshot ? snapshot->history[i] : history[f][d];
      score = add_wrapping(score, history_divisor.divide(entry * HISTORY_WEIGHT));
    }
    if (m.kind() != KING) score += psq_value(m.kind(), side, d) - psq_value(m.kind(), side, f);
    scores[i] = score;
  }
}

void sort_by_score(MoveList& list, int32_t* scores) {
  for (int i = 1; i < list.count; ++i) {
    const Move m = list[i];
    const int32_t s = scores[i];
    int j = i;
    for (; j > 0 && scores[j - 1] < s; --j) {
      list[j] = list[j - 1];
      scores[j] = scores[j - 1];
    }
    list[j] = m;
    scores[j] = s;
  }
}
