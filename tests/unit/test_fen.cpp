// FEN reading and writing, the display text and the kind letters.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "core/board.h"
#include "tests/unit/test_helpers.h"

namespace {


// The error text thrown by reading this record; empty when nothing is thrown.
std::string fen_error(const std::string& text) {
  try {
    fen(text);
  } catch (const ErrorText& e) {
    return e;
  }
  // No thrown error gives an empty text, which matches none of the expected messages, so a record
  // accepted by mistake fails its test.
  return "";
}


// Also serves as the mask that strips the castled marks from the flags, since a FEN record has no
// field for them.
const uint8_t ALL_RIGHTS = WHITE_OO | WHITE_OOO | BLACK_OO | BLACK_OOO;

TEST(FenRead, StartPositionRoundTrip) {
  Board b = from_fen(tokenize(START_FEN), false);
  EXPECT_EQ(b.to_fen(), START_FEN);
  EXPECT_EQ(b.hash, b.compute_hash());
  EXPECT_TRUE(start_position().same_as(b));
  EXPECT_EQ(b.flags, ALL_RIGHTS);
  EXPECT_EQ(b.full_move_number, 1);
}

TEST(FenWrite, DisplayText) {
  // The heading is the FEN record without its placement field; the ranks follow from the eighth
  // down, with no newline after the last.
  EXPECT_EQ(start_position().to_string(),
            "w KQkq - 0 1\n"
            "r n b q k b n r\n"
            "p p p p p p p p\n"
            ". . . . . . . .\n"
            ". . . . . . . .\n"
            ". . . . . . . .\n"
            ". . . . . . . .\n"
            "P P P P P P P P\n"
            "R N B Q K B N R");
  std::ostringstream os;
  os << fen("4k3/8/8/8/8/8/8/4K3 b - - 3 40");
  EXPECT_EQ(os.str(),
            "b - - 3 40\n. . . . k . . .\n. . . . . . . .\n. . . . . . . .\n"
            ". . . . . . . .\n. . . . . . . .\n. . . . . . . .\n. . . . . . . .\n"
            ". . . . K . . .");
}

TEST(FenWrite, AfterDoublePawnStep) {
  Board b = start_position();
  ASSERT_TRUE(b.apply(generated(b, "e2e4")));
  EXPECT_EQ(b.to_fen(), AFTER_E4_FEN);
  // The e3 square is noted although no black pawn stands where it could capture there.
  EXPECT_EQ(b.to_string().substr(0, b.to_string().find('\n')), "b KQkq e3 0 1");
}

TEST(FenRead, EmptyListAndBarePlacement) {
  Board empty = from_fen(TokenList(), false);
  EXPECT_EQ(empty.occupied, 0u);
  EXPECT_EQ(empty.to_move(), WHITE);
  EXPECT_EQ(empty.flags, ALL_RIGHTS);
  EXPECT_EQ(empty.ep_square, 0);
  EXPECT_EQ(empty.half_move_clock, 0);
  EXPECT_EQ(empty.full_move_number, 0);
  EXPECT_EQ(empty.hash, empty.compute_hash());
  // With no pawns on the board only the side key is left, and it is present when White is to move,
  // not Black.
  EXPECT_EQ(empty.pawn_hash, zobrist_side);
  Board bare = fen("8/8/8/8/8/8/8/8");
  EXPECT_TRUE(bare.same_as(empty));
  EXPECT_EQ(bare.to_fen(), "8/8/8/8/8/8/8/8 w KQkq - 0 0");
  // A lone placement field keeps all four castling rights, but once the side is given, a missing
  // castling field means none.
  EXPECT_EQ(fen("8/8/8/8/8/8/8/8 w").to_fen(), "8/8/8/8/8/8/8/8 w - - 0 0");
  EXPECT_EQ(fen("8/8/8/8/8/8/8/8 w").hash, zobrist_side);
}

TEST(FenRead, SideField) {
  // Anything here that does not begin with w or W reads as Black, even x, and raises no error.
  const struct { const char* side; Color expected; } cases[] = {
      {"w", WHITE}, {"W", WHITE}, {"white", WHITE}, {"b", BLACK}, {"B", BLACK}, {"x", BLACK}};
  for (const auto& c : cases) {
    Board b = fen(std::string("4k3/8/8/8/8/8/8/4K3 ") + c.side + " - - 0 1");
    EXPECT_EQ(b.to_move(), c.expected) << c.side;
    EXPECT_EQ(b.hash, b.compute_hash());
    EXPECT_EQ(b.pawn_hash, c.expected == WHITE ? zobrist_side : 0);
  }
}

TEST(FenRead, CastlingField) {
  // Letters count in any order, repeats change nothing and other characters are skipped. The
  // writer has one fixed order, so kQ comes back as Qk.
  const struct { const char* field; uint8_t flags; const char* written; } cases[] = {
      {"kQ", BLACK_OO | WHITE_OOO, "Qk"}, {"KKQ", WHITE_OO | WHITE_OOO, "KQ"},
      {"-", 0, "-"},  {"Xy", 0, "-"},  {"qkQK", ALL_RIGHTS, "KQkq"}, {"K-q", WHITE_OO | BLACK_OOO, "Kq"}};
  for (const auto& c : cases) {
    Board b = fen(std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.field + " - 0 1");
    EXPECT_EQ(b.flags, c.flags) << c.field;
    EXPECT_EQ(b.hash, b.compute_hash()) << c.field;
    EXPECT_EQ(b.to_fen(), std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.written + " - 0 1");
  }
}

TEST(FenRead, EnPassantField) {
  // Squares count from a1 = 0 in steps of eight per rank: e6 is 5 * 8 + 4 = 44. The value 0 stands
  // for no square. Characters after the second are ignored, and a leading dash settles the field
  // whatever follows it.
  const struct { const char* field; int square; } cases[] = {
      {"e6", 44}, {"e6xyz", 44}, {"-", 0}, {"-e6", 0}, {"a3", 16}, {"h6", 47}};
  for (const auto& c : cases) {
    Board b = fen(std::string("4k3/8/8/8/8/8/8/4K3 w - ") + c.field + " 0 1");
    EXPECT_EQ(b.ep_square, c.square) << c.field;
    EXPECT_EQ(b.hash, b.compute_hash()) << c.field;
  }
  EXPECT_EQ(fen("4k3/8/8/8/8/8/8/4K3 w -").ep_square, 0);
}

TEST(FenRead, Clocks) {
  // Too large a number stops at 65535 instead of wrapping, so 65536 does not become 0. Words and
  // signed numbers read as 0, and with epd set the two numbers are not taken as clocks.
  const struct { const char* tail; bool epd; int half, full; } cases[] = {
      {"x 12", false, 0, 12},
      {"7", false, 7, 0},
      {"5 10", true, 0, 0},
      {"5 10 extra words", false, 5, 10},
      {"-3 +4", false, 0, 0},
      {"70000 65535", false, 65535, 65535},
      {"65536 99999999999999999999", false, 65535, 65535},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    Board b = from_fen_string(std::string("4k3/8/8/8/8/8/8/4K3 w - - ") + c.tail, c.epd);
    EXPECT_EQ(b.half_move_clock, c.half) << c.tail;
    EXPECT_EQ(b.full_move_number, c.full) << c.tail;
  }
}

// For the last case, the seventh rank starts at square 48, so 9P puts the pawn on 48 + 9 = 57,
// which is b8.
TEST(FenRead, LenientPlacement) {
  // Short and missing ranks are taken as they come; unknown characters are skipped.
  EXPECT_EQ(fen("k/8/8/8/8/8/8/K w - - 0 1").to_fen(), "k7/8/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(fen("4k3/8/8/8 b - - 0 1").to_fen(), "4k3/8/8/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(fen("4k3/8/8/8/8/8/8/4K3. w - - 0 1").to_fen(), KINGS_ONLY_FEN);
  // An offset past the h-file runs on into the squares of the rank above.
  EXPECT_EQ(fen("8/9P/8/8/8/8/8/8 w - - 0 1").kind_at(B8), PAWN);
}

TEST(FenRead, BadPlacementAndEnPassantAreRejected) {
  // The same 9P on the eighth rank gives 56 + 9 = 65, beyond the last square, 63. The en-passant
  // rows try a missing rank, a capital or unknown file and ranks outside 1 to 8.
  const char* const cases[] = {
      "PPPPPPPPP/8/8/8/8/8/8/8 w - - 0 1",  // ninth piece of the 8th rank: off the board
      "9P/8/8/8/8/8/8/8 w - - 0 1",
      "99999999P w - - 0 1",
      "8/8/8/8/8/8/8/8/K w - - 0 1",        // a ninth rank below the first
      "8/8/8/8/8/8/8/8//////////////////k w - - 0 1",
      "1p6/9P/8/8/8/8/8/8 w - - 0 1",       // lands on b8, already occupied
      "4k3/8/8/8/8/8/8/4K3 w - e 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - z9 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - E3 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - e0 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - e9 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - i3 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - 33 0 1",
  };
  for (const char* c : cases) {
    std::string error = fen_error(c);
    // Searching backwards from position 0 can match only at the start, so this compares the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(error.rfind("Failure in from_fen", 0), 0u) << c << " gave \"" << error << "\"";
  }
}

TEST(FenRead, UnknownPieceLetter) {
  // An unknown letter is an error, unlike the stray dot that the placement reader skips. The
  // message is that of to_kind, without the from_fen prefix.
  EXPECT_EQ(fen_error("4k3/8/8/8/8/8/8/3XK3 w - - 0 1"), "Failure in to_kind");
  EXPECT_EQ(fen_error("4k3/8/8/8/8/8/8/3xK3 w - - 0 1"), "Failure in to_kind");
}

TEST(KindLetters, ToCharAndToKind) {
  const struct { Kind k; char upper; } cases[] = {{PAWN, 'P'},   {ROOK, 'R'},  {KNIGHT, 'N'},
                                                  {BISHOP, 'B'}, {QUEEN, 'Q'}, {KING, 'K'}};
  for (const auto& c : cases) {
    EXPECT_EQ(to_char(c.k), c.upper);
    EXPECT_EQ(to_kind(c.upper), c.k);
    EXPECT_EQ(to_kind(char(tolower(c.upper))), c.k);
  }
  // The mark for no kind is write-only: the loop below expects to_kind to refuse '?'.
  EXPECT_EQ(to_char(NULL_KIND), '?');
  EXPECT_EQ(to_kind('q'), QUEEN);
  for (char bad : {'x', 'X', '?', '1', ' '}) {
    try {
      to_kind(bad);
      ADD_FAILURE() << "to_kind accepted " << bad;
    } catch (const ErrorText& e) {
      EXPECT_EQ(e, "Failure in to_kind");
    }
  }
}

// Reading the writer's output gives the same board, castled marks aside.
TEST(FenRoundTrip, WriterOutputReadsBack) {
  std::ifstream suite(TARVOLD_TEST_DATA "/perft.epd");
  ASSERT_TRUE(suite.good());
  std::string line;
  int positions = 0;
  while (std::getline(suite, line)) {
    if (line.empty()) continue;
    // The FEN record ends at the first semicolon; a line without one is taken whole, as substr
    // then gets npos.
    Board b = fen(line.substr(0, line.find(';')));
    // Walk a few plies so castles, captures and en-passant squares occur.
    for (int ply = 0; ply < 6; ++ply) {
      Board again = fen(b.to_fen());
      Board expected = b;
      expected.flags &= ALL_RIGHTS;
      EXPECT_TRUE(again.same_as(expected)) << b.to_fen();
      MoveList list(b);
      bool moved = false;
      for (int i = list.count - 1; i >= 0 && !moved; --i) {  // castles come last
        // The move is tried on a copy, so b advances only when apply accepts it. The comma keeps
        // both assignments under the if.
        Board copy = b;
        if (copy.apply(list[i])) b = copy, moved = true;
      }
      // No move was accepted, so the position has no successor and the walk ends early.
      if (!moved) break;
    }
    ++positions;
  }
  // Guards against a suite file so short that the loop would pass having checked next to nothing.
  EXPECT_GE(positions, 6);
}

}  // namespace
