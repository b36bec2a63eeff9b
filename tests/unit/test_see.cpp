// Static exchange evaluation and its least-valuable-capturer search.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "engine/search.h"
#include "tests/unit/test_helpers.h"

namespace {


struct SeeCase {
  const char* what;
  const char* fen;
  const char* move;
  int expected;
};

const SeeCase SEE_CASES[] = {
    {"quiet move", START_FEN, "e2e4", 0},
    {"castling", CASTLING_FEN, "e1g1", 0},
    {"promotion without capture", PROMOTION_A7_FEN, "a7a8q", 0},
    {"undefended rook", "4k3/8/8/3r4/8/4N3/8/4K3 w - - 0 1", "e3d5", 600},
    {"queen takes pawn defended by pawn", "4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", -1100},
    // The queen's recapture would lose it to the d1 rook behind the d2 rook.
    {"d-file battery", "3q3k/3r4/8/8/8/8/3R4/3R3K w - - 0 1", "d2d7", 600},
    // The rook's recapture of the king is worth nothing to black.
    {"king takes defended pawn", "3rk3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 100},
    // The promoted piece counts as a pawn for the rest of the exchange.
    {"pawn takes rook with promotion", "3r2qk/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", 500},
    {"under-promotion alike", "3r2qk/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", 500},
    {"black queen takes defended pawn", "4k3/3q4/8/8/8/3P4/2P5/4K3 b - - 0 1", "d7d3", -1100},
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", 100},
    // The pawn taken en passant stays on d5 and hides d6 from the d2 rook.
    {"en passant, victim blocks the file", "4k3/8/8/3pP3/8/8/3r4/4K3 w - d6 0 2", "e5d6", 100},
    // Target on the last rank: black's pawn squares g8+7 and g8+9 lie off the
    // board (a wrapped look-up would find the pawn on f1).
    {"black recapture squares off the board", "6r1/8/5N2/8/8/8/8/K4p1k w - - 0 1", "f6g8", 600},
    // Target on the first rank: white's b1-7 and b1-9 lie off the board
    // (wrapped, they would be c8 and a8).
    {"white recapture squares off the board", "P1P4k/8/8/8/8/2n5/8/1R5K b - - 0 1", "c3b1", 600},
    {"defended knight, bishop takes", "4k3/8/2p5/3n4/8/8/B7/4K3 w - - 0 1", "a2d5", 0},
    {"pawn takes defended knight", "4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 300},
};

TEST(See, ValuesOfExchanges) {
  for (const SeeCase& c : SEE_CASES) {
    const Board b = from_fen_string(c.fen, false);
    EXPECT_EQ(Search::see(b, generated(b, c.move)), c.expected) << c.what;
  }
}

TEST(See, LeavesTheBoardUnchanged) {
  const Board b = from_fen_string("3q3k/3r4/8/8/8/8/3R4/3R3K w - - 0 1", false);
  const Board before = b;
  Search::see(b, generated(b, "d2d7"));
  EXPECT_TRUE(b.same_as(before));
}

struct CapturerCase {
  const char* what;
  const char* fen;  // the side to move recaptures
  Square target;
  Square from;      // -1: no capturer
  Kind kind;
};

const CapturerCase CAPTURER_CASES[] = {
    {"white: the pawn on to-7 before to-9", "4k3/8/8/3n4/2P1P3/8/8/4K3 w - - 0 1", D5, E4, PAWN},
    {"white: the pawn on to-9 alone", "4k3/8/8/3n4/2P5/8/8/4K3 w - - 0 1", D5, C4, PAWN},
    {"black: the pawn on to+7 before to+9", "4k3/8/2p1p3/3N4/8/8/8/4K3 b - - 0 1", D5, C6, PAWN},
    {"black: the pawn on to+9 alone", "4k3/8/4p3/3N4/8/8/8/4K3 b - - 0 1", D5, E6, PAWN},
    // h5-7 is a5 and a6+7 is h6: the file guards keep pawns on the far edge out.
    {"white: no pawn across the h-file edge", "4k3/8/8/P6n/8/8/8/4K3 w - - 0 1", H5, -1, NULL_KIND},
    {"black: no pawn across the a-file edge", "4k3/8/N6p/8/8/8/8/4K3 b - - 0 1", A6, -1, NULL_KIND},
    {"knight before bishop", "4k3/8/8/3n4/8/2N5/6B1/4K3 w - - 0 1", D5, C3, KNIGHT},
    {"lowest square among knights", "4k3/8/5N2/3n4/8/2N5/8/4K3 w - - 0 1", D5, C3, KNIGHT},
    {"bishop before rook", "4k3/8/8/3n4/8/1B6/8/3RK3 w - - 0 1", D5, B3, BISHOP},
    {"rook before queen", "3Q1k2/8/8/3n4/8/8/8/R2RK3 w - - 0 1", D5, D1, ROOK},
    {"queen on a diagonal", "4k3/8/8/3n4/8/8/6Q1/4K3 w - - 0 1", D5, G2, QUEEN},
    {"king last", "4k3/8/8/3n4/4K3/8/8/8 w - - 0 1", D5, E4, KING},
    {"blocked slider", "4k3/8/8/3n4/8/3P4/8/3RK3 w - - 0 1", D5, -1, NULL_KIND},
};

TEST(See, LeastValuableCapturer) {
  for (const CapturerCase& c : CAPTURER_CASES) {
    const Board b = from_fen_string(c.fen, false);
    const Move m = least_valuable_capturer(b, c.target);
    if (c.from < 0) {
      EXPECT_EQ(m, NULL_MOVE) << c.what;
      continue;
    }
    EXPECT_EQ(int(m.from), c.from) << c.what;
    EXPECT_EQ(int(m.to), c.target) << c.what;
    EXPECT_EQ(m.kind(), c.kind) << c.what;
    EXPECT_EQ(m.color(), b.to_move()) << c.what;
    EXPECT_EQ(m.capture(), b.kind_at(c.target)) << c.what;
  }
}

}  // namespace
