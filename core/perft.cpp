// Walks over the legal move tree: perft counts, divide, and the hash self-test.
#include <iostream>

#include "core/board.h"

namespace {

// The last ply of a perft walk counts the legal moves without making them:
// the mover's king is tested against the other side's pieces as they would
// stand after the move, which is exactly what Board::apply's in_check reads
// (the pieces' sets and the four occupancies).  Castles and en-passant
// captures, rare and with their own rules, are still made on a copy.
struct LeafCounter {
  const Board& b;
  Color side;
  Bitboard kings;
  Bitboard enemy;
  bool checked;
  Bitboard king_lines;  // every square on a line with the king

  explicit LeafCounter(const Board& board)
      : b(board),
        side(board.to_move()),
        kings(board.pieces(side, KING)),
        enemy(board.by_color[opposite(side)]),
        checked(kings && in_check(board, side)),
        king_lines(0) {
    if (kings) {
      const Square k = first_bit(kings);
      king_lines = rank_attacks[k * 256] | file_attacks[k * 256] | diag_45_attacks[k * 256] |
                   diag_135_attacks[k * 256];
    }
  }

  // in_check for the mover after m, on the moved occupancies.  Without a
  // check before a non-king move, knights, pawns and the king cannot start
  // to attack (they do not slide and the other side only loses pieces), so
  // only the sliders need a look (sliders_only).
  bool attacked_after(const Move& m, bool sliders_only) const {
    const Bitboard from = masks_0[m.from], to = masks_0[m.to];
    const Bitboard moved_kings = m.kind() == KING ? (kings & ~from) | to : kings;
    const Square k = first_bit(moved_kings);
    const Bitboard them = enemy & ~to;
    const Bitboard occ = (b.occupied & ~from) | to;
    const Bitboard occ_90 = (b.occupied_90 & ~masks_90[m.from]) | masks_90[m.to];
    const Bitboard occ_45 = (b.occupied_45 & ~masks_45[m.from]) | masks_45[m.to];
    const Bitboard occ_135 = (b.occupied_135 & ~masks_135[m.from]) | masks_135[m.to];
    if (straight_reach(k, occ, occ_90) & them & (b.by_kind[ROOK] | b.by_kind[QUEEN])) return true;
    if (diagonal_reach(k, occ_45, occ_135) & them & (b.by_kind[BISHOP] | b.by_kind[QUEEN])) return true;
    if (sliders_only) return false;
    if (knight_attacks[k] & them & b.by_kind[KNIGHT]) return true;
    if (king_attacks[k] & them & b.by_kind[KING]) return true;
    return pawn_attacks(them & b.by_kind[PAWN], opposite(side)) & masks_0[k];
  }

  bool legal(const Move& m) const {
    if (m.is_en_passant() || m.is_castle_kingside() || m.is_castle_queenside()) {
      Board copy = b;
      return copy.apply(m);
    }
    if (!kings) return true;
    if (m.kind() == KING) return !attacked_after(m, false);
    if (!checked && !(king_lines & masks_0[m.from])) return true;
    return !attacked_after(m, !checked);
  }
};

uint64_t count_legal_leaves(const Board& b) {
  MoveList list(b);
  const LeafCounter counter(b);
  uint64_t sum = 0;
  for (int i = 0; i < list.count; ++i) sum += counter.legal(list[i]);
  return sum;
}

}  // namespace

uint64_t Board::perft(int depth) const {
  if (depth <= 0) return 1;
  if (depth == 1) return count_legal_leaves(*this);
  MoveList list(*this);
  uint64_t sum = 0;
  for (int i = 0; i < list.count; ++i) {
    Board copy = *this;
    if (copy.apply(list[i])) sum += copy.perft(depth - 1);
  }
  return sum;
}

uint64_t Board::perft_unapply(int depth) {
  if (depth <= 0) return 1;
  MoveList list(*this);
  uint64_t sum = 0;
  for (int i = 0; i < list.count; ++i) {
    Undo u;
    if (apply_with_undo(list[i], u)) sum += perft_unapply(depth - 1);
    unapply(list[i], u);
  }
  return sum;
}

void Board::divide(int depth) const {
  if (depth < 1) return;
  MoveList list(*this);
  for (int i = 0; i < list.count; ++i) {
    Board copy = *this;
    if (copy.apply(list[i]))
      std::cerr << to_coordinate(list[i]) << " " << copy.perft(depth - 1) << "\n";
  }
}

int test_hashing(const Board& b, int depth) {
  MoveList list(b);
  bool passed = b.compute_hash() == b.hash;
  if (!passed) std::cout << "FAIL at depth: " << depth << "\n";
  if (depth <= 0) return 1;
  int count = passed ? 1 : 0;
  for (int i = 0; i < list.count; ++i) {
    Board copy = b;
    if (copy.apply(list[i])) count += test_hashing(copy, depth - 1);
  }
  return count;
}
