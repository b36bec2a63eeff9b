// The static evaluation: material and piece-square sums from the board, then
// tempo, mobility, pawns, rooks, outposts, bishops, queens and king safety.
#include "engine/eval.h"

// By phase (0 middle game, 2 endgame; 1 is never used) and mapped square:
// index 0 is the colour's far rank, 56-63 its own back rank.
#define KST_ROW(v) v, v, v, v, v, v, v, v
// Files a to h: the peaks of 40 are on the c and g files, where castling puts the king, while the
// centre and f file earn nothing or lose 20.
#define KST_BACK_RANK 0, 20, 40, -20, 0, -20, 40, 20
#define KST_MIDDLE_GAME                                                                  \
  {KST_ROW(-40), KST_ROW(-40), KST_ROW(-40), KST_ROW(-40), KST_ROW(-40), KST_ROW(-40), \
   KST_ROW(-20), KST_BACK_RANK}

// The middle-game table is repeated in row 1 so that phase, 0 or 2, can index the array directly.
const int8_t king_square_table[3][64] = {
    KST_MIDDLE_GAME,
    KST_MIDDLE_GAME,
    {0, 10, 20, 30, 30, 20, 10, 0,
     10, 20, 30, 40, 40, 30, 20, 10,
     20, 30, 40, 50, 50, 40, 30, 20,
     30, 40, 50, 60, 60, 50, 40, 30,
     30, 40, 50, 60, 60, 50, 40, 30,
     20, 30, 40, 50, 50, 40, 30, 20,
     10, 20, 30, 40, 40, 30, 20, 10,
     0, 10, 20, 30, 30, 20, 10, 0}};

#undef KST_ROW
#undef KST_BACK_RANK
#undef KST_MIDDLE_GAME

namespace {

const int ENDGAME = 2;

// Bishops shut in behind an enemy pawn: [colour][case].
struct TrappedBishop {
  Square bishop;
  Square pawn;
  int penalty;
};
// The row is the bishop's colour, and Black's row mirrors White's by rank: a white bishop on A7
// behind a black pawn on B6 costs White 150, as a black one on A2 behind B3 costs Black.
const TrappedBishop trapped_bishops[2][4] = {
    {{A7, B6, 150}, {H7, G6, 150}, {A6, B5, 75}, {H6, G5, 75}},
    {{A2, B3, 150}, {H2, G3, 150}, {A3, B4, 75}, {H3, G4, 75}}};

// Bonus for a heavy piece by how many own pawns share its file.
inline int open_file_bonus(int own_pawns, int open, int half_open) {
  return own_pawns == 0 ? open : own_pawns == 1 ? half_open : 0;
}

}  // namespace

// The phase is fixed by the pieces, so it is known before any term is read.
Eval::Eval(const Board& b) : board(b), majors{0, 0}, minors{0, 0} {
  // Must run before game_phase, which reads the counts filled in here.
  count_pieces();
  phase = game_phase();
}

void Eval::count_pieces() {
  for (Color c = WHITE; c <= BLACK; ++c) {
    majors[c] = board.piece_count[c][ROOK] + board.piece_count[c][QUEEN];
    minors[c] = board.piece_count[c][KNIGHT] + board.piece_count[c][BISHOP];
  }
}

// Both sides must be down to three pieces, kings and pawns aside. Rook and two minors each is an
// endgame; if either side has a queen as well, its count is 4 and the phase stays 0.
int Eval::game_phase() const {
  return majors[WHITE] + minors[WHITE] <= 3 && majors[BLACK] + minors[BLACK] <= 3 ? ENDGAME : 0;
}

// True for bare kings with at most one knight or bishop each; a single pawn, rook or queen on the
// board makes it false.
bool Eval::insufficient_material() const {
  return board.kind_pieces(PAWN) == 0 && majors[WHITE] == 0 && majors[BLACK] == 0 &&
         minors[WHITE] <= 1 && minors[BLACK] <= 1;
}

// Terms are summed from White's point of view and the sign is turned at the end for the side to
// move: a sum of 30 returns 30 with White to move and -30 with Black.
int16_t Eval::evaluate() {
  if (insufficient_material()) return 0;
  int32_t sum = board.material + board.psq[WHITE] - board.psq[BLACK];
  sum += board.side_to_move == WHITE ? 10 : -10;
  sum += mobility(WHITE) - mobility(BLACK);
  int16_t pawns;
  // The cached value is White's score less Black's, so it serves whichever side is to move.
  // Anything added to pawn_structure must depend on what pawn_hash covers, or a hit would return a
  // stale score.
  if (!pawn_table.probe(board.pawn_hash, pawns)) {
    pawns = int16_t(pawn_structure(WHITE) - pawn_structure(BLACK));
    pawn_table.store(board.pawn_hash, pawns);
  }
  sum += pawns;
  sum += rooks(WHITE) - rooks(BLACK);
  sum += knight_outposts(WHITE) - knight_outposts(BLACK);
  sum += bishops(WHITE) - bishops(BLACK);
  sum += queens(WHITE) - queens(BLACK);
  sum += king_safety(WHITE) - king_safety(BLACK);
  return int16_t(board.side_to_move == WHITE ? sum : -sum);
}

namespace {

// Squares a slider reaches, from the count tables (first blocker included).
inline int straight_mobility(const Board& b, Square sq) {
  // Each line direction needs its own occupancy: ranks are indexed from the plain one, files from
  // the one turned by 90 degrees.
  return rank_mobility[rank_index(sq, b.occupied)] + file_mobility[file_index(sq, b.occupied_90)];
}
inline int diagonal_mobility(const Board& b, Square sq) {
  return diag_45_mobility[diag_45_index(sq, b.occupied_45)] +
         diag_135_mobility[diag_135_index(sq, b.occupied_135)];
}

}  // namespace

// Each slider's reach depends on the occupancy, while a knight's count depends on its square
// alone. The loops need first_bit to give the lowest set bit, because set &= set - 1 removes that
// one.
int Eval::mobility(Color c) const {
  const Board& b = board;
  int score = 0;
  for (Bitboard set = b.pieces(c, ROOK); set; set &= set - 1)
    score += 4 * straight_mobility(b, first_bit(set));
  for (Bitboard set = b.pieces(c, KNIGHT); set; set &= set - 1)
    score += 6 * knight_mobility[first_bit(set)];
  for (Bitboard set = b.pieces(c, BISHOP); set; set &= set - 1)
    score += 8 * diagonal_mobility(b, first_bit(set));
  for (Bitboard set = b.pieces(c, QUEEN); set; set &= set - 1) {
    const Square sq = first_bit(set);
    score += 4 * (straight_mobility(b, sq) + diagonal_mobility(b, sq));
  }
  return score;
}

int Eval::rooks(Color c) const {
  // Ranks count from 0, so White's seventh is 6 and Black's is 1.
  int seventh = c == WHITE ? 6 : 1;
  int score = 0;
  for (Bitboard set = board.pieces(c, ROOK); set;) {
    Square sq = first_bit(set);
    clear_bit(set, sq);
    // Only own pawns matter here: none on the file gives 40, one gives 20, doubled pawns give
    // nothing.
    score += open_file_bonus(board.pawn_file_count[c][file_of(sq)], 40, 20);
    if (rank_of(sq) == seventh) score += 50;
  }
  return score;
}

int Eval::knight_outposts(Color c) const {
  Bitboard outposts = c == WHITE ? masks_0[C5] | masks_0[F5] : masks_0[C4] | masks_0[F4];
  Bitboard guarded = pawn_attacks(board.pieces(c, PAWN), c);
  // A knight must stand on one of the two squares and be defended by an own pawn to earn its 25.
  return 25 * pop_count(board.pieces(c, KNIGHT) & outposts & guarded);
}

int Eval::bishops(Color c) const {
  Bitboard own = board.pieces(c, BISHOP);
  Bitboard enemy_pawns = board.pieces(opposite(c), PAWN);
  int score = 0;
  for (const TrappedBishop& t : trapped_bishops[c])
    if (test_bit(own, t.bishop) && test_bit(enemy_pawns, t.pawn)) score -= t.penalty;
  if (board.piece_count[c][BISHOP] >= 2) score += 50;
  return score;
}

int Eval::queens(Color c) const {
  int score = 0;
  for (Bitboard set = board.pieces(c, QUEEN); set;) {
    Square sq = first_bit(set);
    clear_bit(set, sq);
    score += open_file_bonus(board.pawn_file_count[c][file_of(sq)], 20, 10);
  }
  return score;
}

int Eval::king_safety(Color c) const {
  Bitboard kings = board.pieces(c, KING);
  if (!kings) return 0;
  uint8_t castled_oo = c == WHITE ? CASTLED_WHITE_OO : CASTLED_BLACK_OO;
  uint8_t castled_ooo = c == WHITE ? CASTLED_WHITE_OOO : CASTLED_BLACK_OOO;
  uint8_t rights = c == WHITE ? WHITE_OO | WHITE_OOO : BLACK_OO | BLACK_OOO;
  // The first match wins, so a king that has castled does not also collect the 10 for remaining
  // rights.
  int score = board.flags & castled_oo ? 65
              : board.flags & castled_ooo ? 25
              : board.flags & rights ? 10
              : 0;
  Square k = first_bit(kings);
  // The map turns k to its colour's own view, so both sides share one table.
  score += king_square_table[phase][psq_square_map[c][k]];
  if (phase >= ENDGAME || !(board.flags & (castled_oo | castled_ooo))) return score;
  // A king that has left its back rank gets no shield score. This also keeps the squares one and
  // two ranks ahead, tested below, on the board.
  if (rank_of(k) != (c == WHITE ? 0 : 7)) return score;
  // The pawn shield on the king's file and its neighbours.
  int forward = c == WHITE ? 8 : -8;
  Bitboard own_pawns = board.pieces(c, PAWN);
  int f = file_of(k);
  // The range is clipped at the board's edge. A white king on g1 with pawns on f2, g2 and h3 gets
  // 10 + 10 + 5 = 25; on h1 just the g and h files count, for 20 at most.
  for (int file = f > 0 ? f - 1 : 0; file <= (f < 7 ? f + 1 : 7); ++file) {
    Square home = make_square(rank_of(k), file);
    if (test_bit(own_pawns, home + forward))
      score += 10;
    else if (test_bit(own_pawns, home + 2 * forward))
      score += 5;
  }
  return score;
}
