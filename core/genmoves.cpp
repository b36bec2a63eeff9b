// Pseudo-legal move generation and the check test.  The order of the moves
// is visible (move lists, divide, the SAN reader's first match), so it is
// fixed: pawns by square with their targets by square, then rooks, knights,
// bishops, queens, the lowest king, and the castles king-side first.
#include "core/board.h"

namespace {

// The en-passant square as a target only where a double step can have left
// it: empty, on the sixth rank for WHITE (the third for BLACK), with the
// enemy pawn behind it.  A FEN can name any square.
inline Bitboard ep_target(const Board& b, Color side, Bitboard diagonals) {
  if (b.ep_square == 0) return 0;
  const Bitboard ep = masks_0[b.ep_square] & diagonals & ~b.occupied &
                      (side == WHITE ? rank_mask(5) : rank_mask(2));
  if (!ep) return 0;
  const Square behind = side == WHITE ? b.ep_square - 8 : b.ep_square + 8;
  return (b.pieces(opposite(side), PAWN) & masks_0[behind]) ? ep : 0;
}

inline void push_pawn_targets(const Board& b, MoveList& list, Square from, Bitboard targets,
                              Color side) {
  const Bitboard last_rank = side == WHITE ? rank_mask(7) : rank_mask(0);
  for (; targets; targets &= targets - 1) {
    Square to = first_bit(targets);
    Kind captured = b.kind_at(to);
    if (masks_0[to] & last_rank) {
      list.push(from, to, side, PAWN, captured, ROOK, false);
      list.push(from, to, side, PAWN, captured, KNIGHT, false);
      list.push(from, to, side, PAWN, captured, BISHOP, false);
      list.push(from, to, side, PAWN, captured, QUEEN, false);
    } else if (captured != NULL_KIND) {
      list.push(from, to, side, PAWN, captured, NULL_KIND, false);
    } else if (file_of(to) == file_of(from)) {
      list.push(from, to, side, PAWN, NULL_KIND, NULL_KIND, false);
    } else {
      list.push(from, to, side, PAWN, PAWN, NULL_KIND, true);
    }
  }
}

template <bool CAPTURES_ONLY>
void gen_pawn_moves(const Board& b, MoveList& list, Color side) {
  const Bitboard enemy = b.by_color[opposite(side)];
  const Bitboard empty = ~b.occupied;
  for (Bitboard pawns = b.pieces(side, PAWN); pawns; pawns &= pawns - 1) {
    Square from = first_bit(pawns);
    Bitboard p = masks_0[from];
    Bitboard diagonals = pawn_attacks(p, side);
    Bitboard targets = (diagonals & enemy) | ep_target(b, side, diagonals);
    if (!CAPTURES_ONLY) {
      if (side == WHITE) {
        Bitboard single = (p << 8) & empty;
        targets |= single | (((single & 0xFF0000ULL) << 8) & empty);
      } else {
        Bitboard single = (p >> 8) & empty;
        targets |= single | (((single & 0xFF0000000000ULL) >> 8) & empty);
      }
    }
    push_pawn_targets(b, list, from, targets, side);
  }
}

inline void push_piece_targets(const Board& b, MoveList& list, Square from, Bitboard targets,
                               Color side, Kind kind) {
  for (; targets; targets &= targets - 1) {
    Square to = first_bit(targets);
    list.push(from, to, side, kind, b.kind_at(to), NULL_KIND, false);
  }
}

template <bool CAPTURES_ONLY>
void gen_piece_moves(const Board& b, MoveList& list, Color side) {
  const Bitboard allowed = CAPTURES_ONLY ? b.by_color[opposite(side)] : ~b.by_color[side];
  for (Bitboard s = b.pieces(side, ROOK); s; s &= s - 1) {
    Square from = first_bit(s);
    push_piece_targets(b, list, from, b.rook_reach(from) & allowed, side, ROOK);
  }
  for (Bitboard s = b.pieces(side, KNIGHT); s; s &= s - 1) {
    Square from = first_bit(s);
    push_piece_targets(b, list, from, knight_attacks[from] & allowed, side, KNIGHT);
  }
  for (Bitboard s = b.pieces(side, BISHOP); s; s &= s - 1) {
    Square from = first_bit(s);
    push_piece_targets(b, list, from, b.bishop_reach(from) & allowed, side, BISHOP);
  }
  for (Bitboard s = b.pieces(side, QUEEN); s; s &= s - 1) {
    Square from = first_bit(s);
    push_piece_targets(b, list, from, (b.rook_reach(from) | b.bishop_reach(from)) & allowed,
                       side, QUEEN);
  }
  Bitboard kings = b.pieces(side, KING);
  if (kings) {
    Square from = first_bit(kings);
    push_piece_targets(b, list, from, king_attacks[from] & allowed, side, KING);
  }
}

// A castle needs its right, an empty path, and the king and rook on their
// squares (a FEN can grant a right without them).
void gen_castles(const Board& b, MoveList& list, Color side) {
  const int base = side == WHITE ? 0 : 56;
  const uint8_t rank = byte_of(b.occupied, side == WHITE ? 0 : 7);
  const uint8_t oo = side == WHITE ? WHITE_OO : BLACK_OO;
  const uint8_t ooo = side == WHITE ? WHITE_OOO : BLACK_OOO;
  if (!(b.pieces(side, KING) & masks_0[base + 4])) return;
  const Bitboard rooks = b.pieces(side, ROOK);
  if ((b.flags & oo) && !(rank & 0x60) && (rooks & masks_0[base + 7]))
    list.push(base + 4, base + 6, side, KING, NULL_KIND, NULL_KIND, false);
  if ((b.flags & ooo) && !(rank & 0x0E) && (rooks & masks_0[base]))
    list.push(base + 4, base + 2, side, KING, NULL_KIND, NULL_KIND, false);
}

}  // namespace

void gen_moves(const Board& b, MoveList& list) {
  const Color side = b.to_move();
  gen_pawn_moves<false>(b, list, side);
  gen_piece_moves<false>(b, list, side);
  gen_castles(b, list, side);
}

void gen_captures(const Board& b, MoveList& list) {
  const Color side = b.to_move();
  gen_pawn_moves<true>(b, list, side);
  gen_piece_moves<true>(b, list, side);
}

MoveList::MoveList(const Board& b) : count(0) { gen_moves(b, *this); }

// A side without a king (set up from text) is not in check.
bool in_check(const Board& b, Color c) {
  const Bitboard kings = b.pieces(c, KING);
  if (!kings) return false;
  const Square k = first_bit(kings);
  const Bitboard enemy = b.by_color[opposite(c)];
  const Bitboard straight = enemy & (b.by_kind[ROOK] | b.by_kind[QUEEN]);
  if (straight_reach_toward(k, straight, b.occupied, b.occupied_90) & straight) return true;
  const Bitboard diagonal = enemy & (b.by_kind[BISHOP] | b.by_kind[QUEEN]);
  if (diagonal_reach_toward(k, diagonal, b.occupied_45, b.occupied_135) & diagonal) return true;
  if (knight_attacks[k] & enemy & b.by_kind[KNIGHT]) return true;
  if (king_attacks[k] & enemy & b.by_kind[KING]) return true;
  return pawn_attacks(enemy & b.by_kind[PAWN], opposite(c)) & kings & masks_0[k];
}
