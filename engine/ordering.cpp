// Static exchange evaluation and move ordering.
#include "engine/search.h"
#include "engine/search_params.h"

namespace {

bool is_castle(const Move& m) { return m.is_castle_kingside() || m.is_castle_queenside(); }

// score + term in two's complement, without signed overflow.
inline int32_t add_wrapping(int32_t score, uint64_t term) {
  return int32_t(uint32_t(score) + uint32_t(term));
}

}  // namespace

Move least_valuable_capturer(const Board& x, Square to) {
  const Color t = x.to_move();
  const Kind victim = x.kind_at(to);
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
  const Bitboard diagonal = x.bishop_reach(to);
  set = diagonal & x.pieces(t, BISHOP);
  if (set) return Move(first_bit(set), to, t, BISHOP, victim, NULL_KIND, false);
  const Bitboard straight = x.rook_reach(to);
  set = straight & x.pieces(t, ROOK);
  if (set) return Move(first_bit(set), to, t, ROOK, victim, NULL_KIND, false);
  set = (diagonal | straight) & x.pieces(t, QUEEN);
  if (set) return Move(first_bit(set), to, t, QUEEN, victim, NULL_KIND, false);
  set = king_attacks[to] & x.pieces(t, KING);
  if (set) return Move(first_bit(set), to, t, KING, victim, NULL_KIND, false);
  return NULL_MOVE;
}

// Each step plays the capture on a fresh copy; the capturer leaves its
// square, so a slider behind it is found on a later step (batteries).  A
// capturing pawn stays a pawn for the rest of the exchange, and the pawn
// taken en passant stays on its square.
int16_t Search::see(const Board& b, const Move& m) {
  if (m.capture() == NULL_KIND) return 0;
  int v = piece_values[m.capture()];
  Board x = b;
  const Color s = b.to_move();
  x.remove_piece(m.kind(), s, m.from);
  x.remove_piece(m.capture(), opposite(s), m.to);
  x.place_piece(m.kind(), s, m.to);
  x.set_to_move(opposite(s));
  const Move answer = least_valuable_capturer(x, m.to);
  if (answer != NULL_MOVE) {
    const int r = see(x, answer);
    if (r > 0) v -= r;
  }
  return int16_t(v);
}

void Search::order_moves(const Board& b, int ply, MoveList& list) {
  Move hash_move = NULL_MOVE;
  const TTEntry& slot = tt[tt_index(b.hash)];
  if (slot.key == b.hash && slot.bound != BOUND_NONE) {
    ++tt_hits;
    hash_move = slot.best_move;
  } else {
    ++tt_misses;
  }
  order_moves_with(b, ply, list, hash_move);
}

void Search::order_moves_with(const Board& b, int ply, MoveList& list, const Move& hash_move) {
  const Color side = b.to_move();
  const bool back_two = ply >= KILLER_BACK_MIN_PLY;
  const int back = ply - KILLER_BACK_PLIES;
  int32_t scores[256];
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
    if (mate_history_max != 0)
      score = add_wrapping(score, mate_history[f][d] * MATE_HISTORY_WEIGHT / mate_history_max);
    if (history_max != 0) score = add_wrapping(score, history[f][d] * HISTORY_WEIGHT / history_max);
    if (m.kind() != KING) score += psq_value(m.kind(), side, d) - psq_value(m.kind(), side, f);
    scores[i] = score;
  }

  sort_by_score(list, scores);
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
