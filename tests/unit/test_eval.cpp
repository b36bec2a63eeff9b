// Static evaluation and the pawn hash table.  The expected scores are worked
// out by hand from the terms; each case shows its arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "core/board.h"
#include "engine/eval.h"
#include "tests/unit/test_helpers.h"

namespace {

struct Counters {
  uint64_t hits, misses, stores, collisions;
};

Counters counters(const PawnTable& t) { return {t.hits, t.misses, t.stores, t.collisions}; }

Board board_of(const std::string& fen, uint8_t extra_flags = 0) {
  Board b = from_fen_string(fen, false);
  b.flags |= extra_flags;
  return b;
}

int evaluate(const Board& b) { return Eval(b).evaluate(); }

// Ranks flipped, colours swapped, the other side to move, castling rights and
// castled marks handed to the other colour.
Board mirrored(const Board& b) {
  Board m = from_fen_string(EMPTY_BOARD_FEN, false);
  for (Square sq = 0; sq < 64; ++sq) {
    Kind k = b.kind_at(sq);
    if (k != NULL_KIND) m.place_piece(k, opposite(b.color_at(sq)), sq ^ 56);
  }
  m.set_to_move(opposite(b.to_move()));
  m.flags = uint8_t((b.flags << 4) | (b.flags >> 4));  // the two colours' nibbles
  return m;
}

struct EvalCase {
  const char* name;
  const char* fen;
  uint8_t extra_flags;
  int expected;
};

// Pieces' squares map to the piece-square tables as sq ^ 56 for WHITE and sq
// for BLACK; "K 30" is the endgame king table at e1/e8.  Kings e1/e8 with no
// castling rights cancel (30 - 30) in every endgame case below.
const EvalCase eval_cases[] = {
    // Everything mirrors out; the tempo counts for the side to move.
    {"start_white", START_FEN, 0, 10},
    {"start_black", START_BLACK_FEN, 0, 10},
    // Pa2: material 100, psq 0, tempo 10; isolated -5, passed (rank 2) +10.
    // 100 + 10 - 5 + 10 = 115.
    {"isolated_passed", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 0, 115},
    // Pa2 Pa3: material 200, psq 0 + 1, tempo 10; each pawn isolated -5,
    // doubled -5, passed +10 (the own pawn in front does not stop it): 0.
    // 200 + 1 + 10 = 211.
    {"doubled", "4k3/8/8/8/8/P7/P7/4K3 w - - 0 1", 0, 211},
    // Pd2 Pe4 v pe5: material 100; psq d2 -25, e4 13, e5 13: -25; tempo 10.
    // d2 is backward (file d free of black pawns, d3 unguarded, e5 can reach
    // it) -4; e4 neither isolated nor passed.  e5 isolated -5, not passed.
    // Pawn term -4 - (-5) = 1.  100 - 25 + 10 + 1 = 86.
    {"backward", "4k3/8/8/4p3/4P3/8/3P4/4K3 w - - 0 1", 0, 86},
    // Pb2 Pc2 v pd4: material 100; psq 0 + 0 - 16 = -16; tempo 10.  The stop
    // squares b3 and c3 are guarded by the other pawn, so neither is backward
    // although d4 could attack c3; b2 passed +10, c2 not.  d4 isolated -5.
    // Pawn term 10 + 5 = 15.  100 - 16 + 10 + 15 = 109.
    {"backward_guarded", "4k3/8/8/8/3p4/8/1PP5/4K3 w - - 0 1", 0, 109},
    // Pd2 v pd6 pe5: material -100; psq -25 - 10 - 13 = -48; tempo 10.  d2 is
    // not backward (a black pawn shares its file) but isolated -5; no pawn is
    // passed.  -100 - 48 + 10 - 5 = -143.
    {"backward_faced", "4k3/8/3p4/4p3/8/8/3P4/4K3 w - - 0 1", 0, -143},
    // pa2, black to move: material -100, psq -70, tempo -10; black a2 is
    // isolated -5 and passed on its seventh rank +175: pawn term -170.
    // Sum -350, from black's side 350.
    {"black_passed", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", 0, 350},
    // Ra7: material 600, tempo 10; mobility 4 x (7 on the rank + 7 on the
    // file) = 56; rook on an open file +40 and on the seventh +50.
    // 600 + 10 + 56 + 90 = 756.
    {"rook_open_seventh", "4k3/R7/8/8/8/8/8/4K3 w - - 0 1", 0, 756},
    // Ra1 Pa2: material 700, psq 0, tempo 10; mobility 4 x (4 + 1) = 20;
    // pawn isolated -5 passed +10; one own pawn on the rook's file +20.
    // 700 + 10 + 20 + 5 + 20 = 755.
    {"rook_half_open", "4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", 0, 755},
    // Rh1 with the king-side right: material 600, tempo 10, mobility
    // 4 x (3 + 7) = 40, open file +40; king 10 (right) + 30 v 30.
    // 600 + 10 + 40 + 40 + 10 = 700.
    {"castling_right", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 0, 700},
    // As above with the queen-side castled mark: 25 outranks the right's 10.
    {"castled_queen_side", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", CASTLED_WHITE_OOO, 715},
    // Four knights a piece, so the middle-game king row.  The sides mirror
    // except the king: white castled on g1 has 65 + 40 (g1) + 10 (f2) + 10
    // (g2) + 5 (h3) = 130, black g8 uncastled only 40.  90 + tempo 10 = 100.
    {"castled_shield", "nnnn2k1/5pp1/7p/8/8/7P/5PP1/NNNN2K1 w - - 0 1", CASTLED_WHITE_OO, 100},
    // As above with g3/g6 added: g2 already gives the g-file its 10, so the
    // shield and every other term stay as they were.
    {"castled_shield_stacked", "nnnn2k1/5pp1/6pp/8/8/6PP/5PP1/NNNN2K1 w - - 0 1",
     CASTLED_WHITE_OO, 100},
    // Three minors each: endgame row and no shield.  White 65 + 10 (g1),
    // black 10 (g8): 65 + tempo 10 = 75.
    {"castled_endgame", "nnn3k1/5pp1/7p/8/8/7P/5PP1/NNN3K1 w - - 0 1", CASTLED_WHITE_OO, 75},
    // A fourth minor on one side is enough for the middle game: Nd1 adds
    // material 400, psq -30, mobility 6 x 4 = 24; kings 130 v 40.
    // 400 - 30 + 24 + 90 + 10 = 494.
    {"fourth_minor", "nnn3k1/5pp1/7p/8/8/7P/5PP1/NNNN2K1 w - - 0 1", CASTLED_WHITE_OO, 494},
    // Ba7 Bc1 v pb6: material 700; psq -10 - 10 - 1 = -21; tempo 10;
    // mobility 8 x (2 + 7) = 72; b6 isolated -5 passed +10: pawn term -5;
    // trapped a7 -150, pair +50.  700 - 21 + 10 + 72 - 5 - 100 = 656.
    {"bishop_pair_trapped", "4k3/B7/1p6/8/8/8/8/2B1K3 w - - 0 1", 0, 656},
    // Bh6 v pg5: material 300; psq -10 - 3 = -13; tempo 10; mobility
    // 8 x (2 + 1) = 24; g5 isolated -5 passed +25: pawn term -20; trapped
    // h6 -75.  300 - 13 + 10 + 24 - 20 - 75 = 226.
    {"bishop_trapped_h6", "4k3/8/7B/6p1/8/8/8/4K3 w - - 0 1", 0, 226},
    // Bc1 Bf1: material 800, psq -20, tempo 10, mobility 8 x (7 + 7) = 112,
    // pair +50.  800 - 20 + 10 + 112 + 50 = 952.
    {"two_bishops", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 952},
    // Nc5 Pd4: material 500; psq 15 + 13 = 28; tempo 10; mobility 6 x 8 = 48;
    // d4 isolated -5 passed +25; outpost guarded by d4 +25.
    // 500 + 28 + 10 + 48 + 20 + 25 = 631.
    {"knight_outpost", "4k3/8/8/2N5/3P4/8/8/4K3 w - - 0 1", 0, 631},
    // The same knight unguarded (pawn on e4 instead, guarding d5 and f5): psq
    // e4 13 gives 28 again, e4 isolated -5 passed +25, no outpost.  631 - 25.
    {"knight_unguarded", "4k3/8/8/2N5/4P3/8/8/4K3 w - - 0 1", 0, 606},
    // Qa1: material 1200, psq -20, tempo 10; mobility 4 x (4 rank + 7 file
    // + 7 long diagonal + 0) = 72; open file +20.  1200 - 20 + 10 + 72 + 20.
    {"queen_open_file", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 0, 1282},
    // No kings at all: Ra1 gives 600 + 10 + 4 x 14 + 40 and no king terms.
    {"no_kings", "8/8/8/8/8/8/8/R7 w - - 0 1", 0, 706},
};

class EvalScore : public testing::TestWithParam<EvalCase> {};

TEST_P(EvalScore, MatchesHandComputedTerms) {
  const EvalCase& c = GetParam();
  Board b = board_of(c.fen, c.extra_flags);
  EXPECT_EQ(evaluate(b), c.expected) << c.fen;
  // The colour-mirrored position is the same position for the other side.
  EXPECT_EQ(evaluate(mirrored(b)), c.expected) << "mirror of " << c.fen;
}

INSTANTIATE_TEST_SUITE_P(Positions, EvalScore, testing::ValuesIn(eval_cases),
                         [](const testing::TestParamInfo<EvalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Eval, MirroredGamePositionsScoreAlike) {
  const char* fens[] = {
      KIWIPETE_FEN,
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 0 8",
      POSITION_3_FEN,
      "2r3k1/1p3ppp/p1n5/2N1p3/1P2P3/P5P1/5PBP/3R2K1 b - - 0 30",
  };
  for (const char* fen : fens) {
    for (uint8_t marks : {uint8_t(0), uint8_t(CASTLED_WHITE_OO), uint8_t(CASTLED_BLACK_OOO)}) {
      Board b = board_of(fen, marks);
      EXPECT_EQ(evaluate(b), evaluate(mirrored(b))) << fen << " marks " << int(marks);
    }
  }
}

TEST(Eval, InsufficientMaterialIsZeroWithoutTouchingPawnTable) {
  const char* fens[] = {
      "4k3/8/8/8/8/8/8/4K3",   "4k3/8/8/8/8/8/8/3NK3",   "4k3/8/8/8/8/8/8/3BK3",
      "3nk3/8/8/8/8/8/8/3BK3", "3bk3/8/8/8/8/8/8/3NK3", "3bk3/8/8/8/8/8/8/3BK3",
  };
  for (const char* placement : fens) {
    for (const char* side : {" w - - 0 1", " b - - 0 1"}) {
      std::string fen = std::string(placement) + side;
      Counters before = counters(pawn_table);
      EXPECT_EQ(evaluate(board_of(fen)), 0) << fen;
      Counters after = counters(pawn_table);
      EXPECT_EQ(after.hits, before.hits) << fen;
      EXPECT_EQ(after.misses, before.misses) << fen;
      EXPECT_EQ(after.stores, before.stores) << fen;
    }
  }
}

TEST(Eval, PawnTermIsComputedOnceThenReadFromTable) {
  // A pawn structure no other test uses; its slot is emptied so an earlier
  // store that happened to land there cannot turn the first probe into a hit.
  Board b = board_of("4k3/pp6/8/8/5P2/8/6PP/4K3 w - - 0 1");
  PawnEntry& slot = pawn_table.entries[b.pawn_hash & 0xfffff];
  slot.key = 0;
  Counters c0 = counters(pawn_table);
  int first = evaluate(b);
  Counters c1 = counters(pawn_table);
  EXPECT_EQ(c1.misses, c0.misses + 1);
  EXPECT_EQ(c1.stores, c0.stores + 1);
  EXPECT_EQ(c1.hits, c0.hits);
  EXPECT_EQ(slot.key, b.pawn_hash);
  // White f4 g2 h2: none isolated or backward (g2 and h2 guard each other's
  // stop squares), all passed 25 + 10 + 10.  Black a7 b7 likewise, passed
  // 10 + 10.  45 - 20 = 25.
  EXPECT_EQ(slot.score, 25);

  EXPECT_EQ(evaluate(b), first);
  Counters c2 = counters(pawn_table);
  EXPECT_EQ(c2.hits, c1.hits + 1);
  EXPECT_EQ(c2.misses, c1.misses);
  EXPECT_EQ(c2.stores, c1.stores);

  // A stored score is taken as it stands, not recomputed.
  slot.score = 1000;
  EXPECT_EQ(evaluate(b), first - 25 + 1000);
  slot.score = 25;
}

TEST(Eval, NoPawnsWithBlackToMoveHitsTheEmptyKey) {
  // With black to move and no pawns the pawn key is 0, which an empty slot
  // (or a stored pawnless term of 0) already holds.
  Board b = board_of("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  ASSERT_EQ(b.pawn_hash, 0u);
  Counters before = counters(pawn_table);
  // Ra1: 600 - 10 tempo + 4 x (4 + 7) + 40 open file = 674, black to move.
  EXPECT_EQ(evaluate(b), -674);
  Counters after = counters(pawn_table);
  EXPECT_EQ(after.hits, before.hits + 1);
  EXPECT_EQ(after.misses, before.misses);
  EXPECT_EQ(after.stores, before.stores);
}

TEST(Eval, EvaluateSetsPhaseForKingTerm) {
  // Four knights a piece: middle game, so the castled g1 king with f2 g2 h3
  // is worth 65 + 40 + 10 + 10 + 5; the uncastled g8 king only its square.
  Eval e(board_of("nnnn2k1/5pp1/7p/8/8/7P/5PP1/NNNN2K1 w - - 0 1", CASTLED_WHITE_OO));
  EXPECT_EQ(e.majors[WHITE] + e.minors[WHITE], 4);
  e.evaluate();
  EXPECT_EQ(e.phase, 0);
  EXPECT_EQ(e.king_safety(WHITE), 130);
  EXPECT_EQ(e.king_safety(BLACK), 40);
  // A king off its first rank gets no shield even when castled.
  Eval up(board_of("nnnn2k1/5pp1/7p/8/8/7P/5PPK/NNNN4 w - - 0 1", CASTLED_WHITE_OO));
  up.evaluate();
  EXPECT_EQ(up.king_safety(WHITE), 65 - 20);
}

// A term read on its own, without evaluate: the constructor has set the
// phase.  The Eval is built over poisoned memory so that a phase left unset
// cannot pass by chance.
TEST(Eval, ConstructorSetsPhaseForTermsReadAlone) {
  struct Case {
    const char* fen;
    int phase;
    int king_term;  // king on d4 (mapped row 4), no castling rights
  };
  const Case cases[] = {
      {"8/8/8/8/3K4/8/8/7k w - - 0 1", 2, 60},
      {"4k3/8/8/8/3K4/8/8/RNBQ4 w - - 0 1", 0, -40},
      {"rnbqk3/8/8/8/3K4/8/8/8 w - - 0 1", 0, -40},
  };
  for (const Case& c : cases) {
    alignas(Eval) unsigned char storage[sizeof(Eval)];
    memset(storage, 0x5a, sizeof storage);
    Eval* e = new (storage) Eval(board_of(c.fen));
    EXPECT_EQ(e->phase, c.phase) << c.fen;
    EXPECT_EQ(e->king_safety(WHITE), c.king_term) << c.fen;
    e->~Eval();
  }
}

// ---- The table itself -----------------------------------------------------

TEST(PawnTable, StoreCountsCollisionsOnlyForAnotherKey) {
  PawnTable t;
  EXPECT_EQ(t.size, 0x100000u);
  const HashKey a = 0x123456789abcdef0ULL;
  const HashKey b = a + 0x100000;  // same slot: the index is the low 20 bits
  int16_t score = 0;
  EXPECT_FALSE(t.probe(a, score));
  t.store(a, -123);
  t.store(a, -124);  // the same key again is no collision
  EXPECT_TRUE(t.probe(a, score));
  EXPECT_EQ(score, -124);
  t.store(b, 77);
  EXPECT_FALSE(t.probe(a, score));
  EXPECT_TRUE(t.probe(b, score));
  EXPECT_EQ(score, 77);
  EXPECT_EQ(t.stores, 3u);
  EXPECT_EQ(t.collisions, 1u);
  EXPECT_EQ(t.hits, 2u);
  EXPECT_EQ(t.misses, 2u);
}

TEST(PawnTable, OtherSizesIndexByRemainder) {
  PawnTable t;
  t.size = 1000;  // the first 1000 slots of the allocation
  t.store(5, 9);
  int16_t score = 0;
  EXPECT_FALSE(t.probe(1005, score));
  t.store(1005, 11);  // slot 5 again
  EXPECT_EQ(t.collisions, 1u);
  EXPECT_TRUE(t.probe(1005, score));
  EXPECT_EQ(score, 11);
  EXPECT_EQ(t.entries[5].key, 1005u);
}

}  // namespace
