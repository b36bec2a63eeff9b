// The precomputed tables, the bit helpers and the Zobrist keys.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/board.h"
#include "tests/unit/test_helpers.h"

namespace {

// Checks the board code's lookup tables, bit helpers and hash keys against values worked out by
// hand or by a slower independent method. `bits` turns a list of squares into an expected set,
// with bit 0 for a1 and bit 63 for h8, and `walk_rays` is the reference for sliding pieces. The
// early tests pin the square numbering and rotated layouts that the slider tables rest on, so a
// failure there can explain failures further down. The random-board test then ties layouts, attack
// tables and mobility counts together.
Bitboard bits(std::initializer_list<int> squares) {
  Bitboard b = 0;
  for (int s : squares) b |= Bitboard(1) << s;
  return b;
}

// The squares a slider reaches from sq along the given directions, walking
// the plain occupancy one square at a time: the reference for the tables.
Bitboard walk_rays(Square sq, Bitboard occupied, const int (*dirs)[2]) {
  Bitboard set = 0;
  for (int d = 0; d < 4; ++d) {
    // Starting one step away keeps sq itself out of the set, even when it is occupied.
    int r = rank_of(sq) + dirs[d][0], f = file_of(sq) + dirs[d][1];
    for (; r >= 0 && r < 8 && f >= 0 && f < 8; r += dirs[d][0], f += dirs[d][1]) {
      set |= Bitboard(1) << make_square(r, f);
      // The square is added before this test, so a blocker belongs to the set whatever its color:
      // from a1 with d1 occupied, the eastward walk gives b1, c1, d1.
      if (test_bit(occupied, make_square(r, f))) break;
    }
  }
  return set;
}
// Each pair is a rank step followed by a file step, the order in which walk_rays adds them.
const int ROOK_DIRS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int BISHOP_DIRS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The lowest set bit wins and an empty set gives -1. The cases around bits 31 and 32 cover both
// sides of the boundary between the 32-bit halves.
TEST(BitHelpers, FirstBit) {
  const struct { Bitboard b; int expected; } cases[] = {
      {0, -1}, {1, 0}, {Bitboard(1) << 63, 63}, {bits({E4, H8}), E4}, {~Bitboard(0), 0},
      {Bitboard(1) << 31, 31}, {Bitboard(1) << 32, 32}, {bits({A5, H8}), A5},
      {0xFFFFFFFF00000000ULL, 32}, {0x8000000080000000ULL, 31}};
  for (const auto& c : cases) EXPECT_EQ(first_bit(c.b), c.expected) << std::hex << c.b;
}

TEST(BitHelpers, PopCountAgreesWithCountingBitByBit) {
  std::vector<Bitboard> values = {0, 1, ~Bitboard(0), Bitboard(1) << 63, 0xFFFFFFFFULL,
                                  0xFFFFFFFF00000000ULL, 0x8000000000000001ULL};
  // The fixed seed makes a failing value come up again on the next run. Combining two draws with
  // AND leaves about 16 of the 64 bits set.
  std::mt19937_64 random(64);
  for (int i = 0; i < 1000; ++i) values.push_back(random() & random());
  for (Bitboard b : values) {
    int expected = 0;
    for (int sq = 0; sq < 64; ++sq) expected += test_bit(b, sq);
    EXPECT_EQ(pop_count(b), expected) << std::hex << b;
  }
}

// Within a rank's byte the a-file is bit 0 and the h-file bit 7, so a1 and h1 together give 0x01 +
// 0x80 = 0x81. The second argument counts ranks from 0.
TEST(BitHelpers, ByteOfIsOneRank) {
  EXPECT_EQ(byte_of(bits({E8}), 7), 0x10);  // bit 4 of the 8th rank is e8
  EXPECT_EQ(byte_of(bits({A1, H1, A2}), 0), 0x81);
  EXPECT_EQ(byte_of(bits({A1, H1, A2}), 1), 0x01);
  EXPECT_EQ(byte_of(rank_mask(3), 3), 0xFF);
  EXPECT_EQ(byte_of(rank_mask(3), 4), 0x00);
  EXPECT_EQ(byte_of(file_mask(2), 6), 0x04);
}

TEST(BitHelpers, SquaresAndBits) {
  EXPECT_EQ(rank_of(E4), 3);
  EXPECT_EQ(file_of(E4), 4);
  EXPECT_EQ(make_square(7, 7), H8);
  Bitboard b = bits({C3, D4});
  EXPECT_TRUE(test_bit(b, D4));
  clear_bit(b, D4);
  EXPECT_EQ(b, bits({C3}));
  Color c = WHITE;
  ++c;
  EXPECT_EQ(c, BLACK);
  Kind k = QUEEN;
  ++k;
  EXPECT_EQ(k, KING);
}

// The 90 layout puts a square at file * 8 + (7 - rank): e4 is 4 * 8 + 4 = 36. The 45 layout
// numbers the diagonals that fall from upper left to lower right, one after another from a1; the
// 135 layout does so for the other diagonals, starting at a8 and running from upper right to lower
// left.
TEST(RotatedLayouts, PositionsOfSquares) {
  const struct { Square sq; int pos_45, pos_90, pos_135; } cases[] = {
      {A1, 0, 7, 35}, {A2, 1, 6, 27}, {B1, 2, 15, 42}, {A8, 28, 0, 0}, {H1, 35, 63, 63},
      {B8, 36, 8, 1}, {H8, 63, 56, 28}, {G8, 61, 48, 21}, {H7, 62, 57, 36}, {E4, 32, 36, 39}};
  for (const auto& c : cases) {
    EXPECT_EQ(masks_0[c.sq], Bitboard(1) << c.sq);
    EXPECT_EQ(masks_45[c.sq], Bitboard(1) << c.pos_45) << c.sq;
    EXPECT_EQ(masks_90[c.sq], Bitboard(1) << c.pos_90) << c.sq;
    EXPECT_EQ(masks_135[c.sq], Bitboard(1) << c.pos_135) << c.sq;
    // The rot tables are the inverse of the masks: they lead from a position back to its square.
    EXPECT_EQ(rot_45[c.pos_45], c.sq);
    EXPECT_EQ(rot_135[c.pos_135], c.sq);
  }
}

// A square's rotated position is its line's shift plus its index on that line. For e4 that is 28 +
// 4 = 32 in the 45 layout and 36 + 3 = 39 in the 135 layout, matching the positions in the test
// above.
TEST(RotatedLayouts, LineTables) {
  const struct { Square sq; int shift_a, index_a, length_a, shift_b, index_b, length_b; } cases[] =
      {{A1, 0, 0, 1, 28, 7, 8},  {H8, 63, 0, 1, 28, 0, 8}, {A8, 28, 0, 8, 0, 0, 1},
       {H1, 28, 7, 8, 63, 0, 1}, {B1, 1, 1, 2, 36, 6, 7}, {E4, 28, 4, 8, 36, 3, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(shift_45[c.sq], c.shift_a) << c.sq;
    EXPECT_EQ(index_45[c.sq], c.index_a) << c.sq;
    EXPECT_EQ(length_45[c.sq], c.length_a) << c.sq;
    EXPECT_EQ(shift_135[c.sq], c.shift_b) << c.sq;
    EXPECT_EQ(index_135[c.sq], c.index_b) << c.sq;
    EXPECT_EQ(length_135[c.sq], c.length_b) << c.sq;
  }
}

// A row is picked by square * 256 plus the eight occupancy bits of the line, numbered as in that
// line's layout. On a file bit 0 is therefore the 8th rank: 0x24 on the e-file means e6 and e3,
// and from e4 the reach stops at e5, e6 and e3, blockers included.
TEST(SliderTables, EdgesAndBlockers) {
  const Bitboard e_file = file_mask(4) & ~bits({E4});
  const struct { const Bitboard* table; Square sq; int occ; Bitboard expected; } cases[] = {
      {rank_attacks, A1, 0, bits({B1, C1, D1, E1, F1, G1, H1})},
      {rank_attacks, A1, 0x01, bits({B1, C1, D1, E1, F1, G1, H1})},  // own bit ignored
      {rank_attacks, A1, 0x02, bits({B1})},
      {rank_attacks, A1, 0x08, bits({B1, C1, D1})},
      {rank_attacks, E4, 0x44, bits({C4, D4, F4, G4})},
      {rank_attacks, H8, 0xFF, bits({G8})},
      {file_attacks, E4, 0, e_file},
      {file_attacks, E4, 0x01, e_file},  // e8 occupied: still reached
      {file_attacks, E4, 0x04, bits({E5, E6, E3, E2, E1})},
      {file_attacks, E4, 0x24, bits({E5, E6, E3})},
      {diag_45_attacks, A8, 0, bits({B7, C6, D5, E4, F3, G2, H1})},
      {diag_45_attacks, A8, 0x01, bits({B7, C6, D5, E4, F3, G2, H1})},
      {diag_45_attacks, A8, 0x08, bits({B7, C6, D5})},
      {diag_135_attacks, A1, 0, bits({B2, C3, D4, E5, F6, G7, H8})},
      {diag_135_attacks, A1, 0x10, bits({B2, C3, D4})},
      {diag_135_attacks, H8, 0x02, bits({G7})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.table[c.sq * 256 + c.occ], c.expected) << "square " << c.sq << " occ " << c.occ;
}

// A corner that is a whole diagonal by itself has nowhere to go, so its entries must be empty for
// all 256 occupancy values.
TEST(SliderTables, OneSquareDiagonalsAreEmpty) {
  for (int occ = 0; occ < 256; ++occ) {
    EXPECT_EQ(diag_45_attacks[A1 * 256 + occ], 0u);
    EXPECT_EQ(diag_45_attacks[H8 * 256 + occ], 0u);
    EXPECT_EQ(diag_135_attacks[A8 * 256 + occ], 0u);
    EXPECT_EQ(diag_135_attacks[H1 * 256 + occ], 0u);
  }
  // Bits above a line's length belong to the next line.
  for (int occ = 0; occ < 256; ++occ)
    EXPECT_EQ(diag_45_attacks[B1 * 256 + occ], bits({A2})) << occ;
}

// Every lookup through the board's rotated occupancies agrees with a plain
// ray walk, on every square of many random boards.
TEST(SliderTables, LookupsMatchRayWalk) {
  std::mt19937_64 rng(12345);
  for (int trial = 0; trial < 300; ++trial) {
    Board b = from_fen_string(EMPTY_BOARD_FEN, false);
    Bitboard occ = rng() & rng();  // about a quarter of the squares
    for (Square s = 0; s < 64; ++s)
      if (test_bit(occ, s)) b.place_piece(PAWN, WHITE, s);
    // The walk uses occ while the lookups use the board, so the comparisons below mean something
    // only if the two agree.
    ASSERT_EQ(b.occupied, occ);
    for (Square sq = 0; sq < 64; ++sq) {
      EXPECT_EQ(b.rook_reach(sq), walk_rays(sq, occ, ROOK_DIRS)) << sq;
      EXPECT_EQ(b.bishop_reach(sq), walk_rays(sq, occ, BISHOP_DIRS)) << sq;
      // Straight and diagonal reach share no square, so the four line counts must add up to the
      // size of the union. Each index takes the occupancy in its own layout; passing another one
      // would read the wrong line.
      int moves = rank_mobility[rank_index(sq, b.occupied)] +
                  file_mobility[file_index(sq, b.occupied_90)] +
                  diag_45_mobility[diag_45_index(sq, b.occupied_45)] +
                  diag_135_mobility[diag_135_index(sq, b.occupied_135)];
      EXPECT_EQ(moves, pop_count(b.rook_reach(sq) | b.bishop_reach(sq))) << sq;
    }
  }
}

TEST(SliderTables, LinesAreTheEmptyBoardReach) {
  for (Square sq = 0; sq < 64; ++sq) {
    EXPECT_EQ(straight_lines[sq], walk_rays(sq, 0, ROOK_DIRS)) << sq;
    EXPECT_EQ(diagonal_lines[sq], walk_rays(sq, 0, BISHOP_DIRS)) << sq;
  }
  // A rook on an empty board reaches 7 squares on the rank and 7 on the file, wherever it stands.
  EXPECT_EQ(pop_count(straight_lines[D4]), 14);
  EXPECT_EQ(diagonal_lines[A1], bits({B2, C3, D4, E5, F6, G7, H8}));
}

// Corner and edge squares show that no step wraps round to the opposite side of the board.
TEST(LeaperTables, KnightAndKing) {
  const struct { Square sq; Bitboard knight, king; } cases[] = {
      {A1, bits({B3, C2}), bits({A2, B1, B2})},
      {H8, bits({G6, F7}), bits({G8, G7, H7})},
      {B1, bits({A3, C3, D2}), bits({A1, C1, A2, B2, C2})},
      {D4, bits({C2, E2, B3, F3, B5, F5, C6, E6}), bits({C3, D3, E3, C4, E4, C5, D5, E5})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(knight_attacks[c.sq], c.knight) << c.sq;
    EXPECT_EQ(king_attacks[c.sq], c.king) << c.sq;
  }
  EXPECT_EQ(knight_mobility[A1], 2);
  EXPECT_EQ(knight_mobility[D4], 8);
  EXPECT_EQ(knight_mobility[G2], 4);
}

// Indexed like the attack tables, these hold the number of squares reached: e4 with 0x44 on its
// rank gives 4, for c4, d4, f4 and g4.
TEST(MobilityTables, SpotCounts) {
  EXPECT_EQ(rank_mobility[A1 * 256 + 0], 7);
  EXPECT_EQ(rank_mobility[A1 * 256 + 0x02], 1);
  EXPECT_EQ(rank_mobility[E4 * 256 + 0x44], 4);
  EXPECT_EQ(file_mobility[E4 * 256 + 0], 7);
  EXPECT_EQ(diag_45_mobility[A8 * 256 + 0], 7);
  EXPECT_EQ(diag_45_mobility[H8 * 256 + 0], 0);
  EXPECT_EQ(diag_135_mobility[A1 * 256 + 0x10], 3);
}

// "Ahead" depends on the color and leaves out the square's own rank: from b3 black looks at ranks
// 1 and 2 of the a- and c-files. On the last rank in a color's direction the masks are empty.
TEST(PawnMasks, AheadAndAdjacent) {
  EXPECT_EQ(adjacent_ahead_masks[WHITE][H7], bits({G8}));
  EXPECT_EQ(adjacent_ahead_masks[WHITE][E8], 0u);
  EXPECT_EQ(adjacent_ahead_masks[BLACK][E1], 0u);
  EXPECT_EQ(adjacent_ahead_masks[BLACK][B3], bits({A1, A2, C1, C2}));
  EXPECT_EQ(adjacent_ahead_masks[WHITE][A6], bits({B7, B8}));
  EXPECT_EQ(ranks_ahead_masks[WHITE][E2], ~(rank_mask(0) | rank_mask(1)));
  EXPECT_EQ(ranks_ahead_masks[BLACK][E2], rank_mask(0));
  EXPECT_EQ(ranks_ahead_masks[WHITE][H8], 0u);
  EXPECT_EQ(ranks_ahead_masks[BLACK][A1], 0u);
  // An edge file has a single neighbor, and the rank makes no difference.
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(adjacent_files_masks[make_square(r, 0)], file_mask(1));
    EXPECT_EQ(adjacent_files_masks[make_square(r, 7)], file_mask(6));
  }
  EXPECT_EQ(adjacent_files_masks[E4], file_mask(3) | file_mask(5));
}

// The literal pins the first key without relying on the standard library's generator, as the next
// test does.
TEST(ZobristKeys, FirstKeyDrawn) { EXPECT_EQ(zobrist_side, 2499109626135559004ULL); }

// Each key is two consecutive outputs of MT19937 seeded 5489, the first as
// the low half, drawn side, pieces, en passant (from square 1), castling.
TEST(ZobristKeys, DrawOrderMatchesStandardTwister) {
  std::mt19937 twister(5489);
  // The two draws are separate statements because their order decides which one becomes the low
  // half.
  auto next_key = [&]() {
    uint64_t low = twister();
    uint64_t high = twister();
    return low | (high << 32);
  };
  EXPECT_EQ(zobrist_side, next_key());
  // The 768 piece keys are 2 colors * 6 kinds * 64 squares. A wrong key usually means the sequence
  // has slipped, so ASSERT stops at the first one.
  for (int i = 0; i < 768; ++i) ASSERT_EQ(zobrist_pieces[i], next_key()) << i;
  // Entry 0 is zero and takes no draw; drawing for it would shift each later key.
  EXPECT_EQ(zobrist_ep[0], 0u);
  for (int i = 1; i < 64; ++i) ASSERT_EQ(zobrist_ep[i], next_key()) << i;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(zobrist_castle[i], next_key()) << i;
}

// Black's 384 keys come first, then white's, with 64 per kind from pawn to king: white pawn on a2
// is 384 + 0 * 64 + 8 = 392, black king on h8 is 5 * 64 + 63 = 383.
TEST(ZobristKeys, PieceKeyIndex) {
  EXPECT_EQ(zobrist_key(WHITE, PAWN, A2), zobrist_pieces[392]);
  EXPECT_EQ(zobrist_key(BLACK, KING, H8), zobrist_pieces[383]);
  EXPECT_EQ(zobrist_key(BLACK, PAWN, A1), zobrist_pieces[0]);
  EXPECT_EQ(zobrist_key(WHITE, KING, H8), zobrist_pieces[767]);
}

}  // namespace
