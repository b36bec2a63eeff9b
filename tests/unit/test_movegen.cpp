// Moves, move lists, pseudo-legal generation and the check test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "tests/unit/test_helpers.h"

namespace {

std::vector<std::string> texts(const Board& b, const MoveList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i) out.push_back(b.to_coordinate(list[i]));
  return out;
}

std::vector<std::string> generated(const Board& b) { return texts(b, MoveList(b)); }

std::vector<std::string> captures(const Board& b) {
  MoveList list;
  gen_captures(b, list);
  return texts(b, list);
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  for (const auto& x : v)
    if (x == s) return true;
  return false;
}

// ---- Moves -------------------------------------------------------------------

TEST(MovePacking, NullMoveWord) {
  EXPECT_EQ(packed_word(NULL_MOVE), 0x03FFF000u);  // bits 12 to 25
  EXPECT_FALSE(NULL_MOVE.is_en_passant());
  EXPECT_EQ(NULL_MOVE.score, 0);
  EXPECT_EQ(NULL_MOVE.color(), NULL_COLOR);
  EXPECT_EQ(NULL_MOVE.kind(), NULL_KIND);
}

TEST(MovePacking, FieldsAndSigns) {
  Move promo(E7, E8, WHITE, PAWN, NULL_KIND, QUEEN, false);
  EXPECT_EQ(packed_word(promo), 52u | (60u << 6) | (0xFu << 18) | (4u << 22));
  Move ep(E4, D3, BLACK, PAWN, PAWN, NULL_KIND, true);
  EXPECT_EQ(packed_word(ep), 28u | (19u << 6) | (1u << 12) | (0xFu << 22));
  EXPECT_TRUE(ep.is_en_passant());
  EXPECT_EQ(ep.color(), BLACK);
  EXPECT_EQ(ep.capture(), PAWN);
  Move quiet(G1, F3, WHITE, KNIGHT, NULL_KIND, NULL_KIND, false);
  EXPECT_EQ(quiet.capture(), NULL_KIND);  // -1, not 15
  EXPECT_EQ(quiet.promote(), NULL_KIND);
  EXPECT_FALSE(quiet.is_capture());
  EXPECT_FALSE(quiet.is_promotion());
  EXPECT_EQ(quiet.kind(), KNIGHT);
  Move take(D1, D8, WHITE, QUEEN, KING, NULL_KIND, false);
  EXPECT_EQ(take.capture(), KING);
  EXPECT_TRUE(take.is_capture());
  EXPECT_EQ(take.from, unsigned(D1));
  EXPECT_EQ(take.to, unsigned(D8));
}

TEST(MovePacking, Equality) {
  const Move queen(E7, E8, WHITE, PAWN, NULL_KIND, QUEEN, false);
  const Move knight(E7, E8, WHITE, PAWN, NULL_KIND, KNIGHT, false);
  Move odd(E7, E8, BLACK, ROOK, BISHOP, QUEEN, true);
  odd.score = 999;
  EXPECT_NE(queen, knight);
  EXPECT_TRUE(queen == odd);  // colour, kinds, flag and score are not compared
  EXPECT_FALSE(queen != odd);
  EXPECT_TRUE(NULL_MOVE == Move(A1, A1, WHITE, KING, PAWN, NULL_KIND, false));
  EXPECT_FALSE(NULL_MOVE == Move(A1, A1, WHITE, PAWN, NULL_KIND, QUEEN, false));
  EXPECT_FALSE(NULL_MOVE == Move(A1, A2, WHITE, ROOK, NULL_KIND, NULL_KIND, false));
}

// The masked word compare against the fields it stands for: moves that differ
// in one field at a time, every field value at both ends of its range.
TEST(MovePacking, EqualityAgreesWithTheFields) {
  const Kind kinds[] = {NULL_KIND, PAWN, ROOK, KNIGHT, BISHOP, QUEEN, KING};
  std::vector<Move> moves;
  for (Square from : {A1, H1, E4, A8, H8})
    for (Square to : {A1, B1, D5, H8})
      for (Color c : {WHITE, BLACK, NULL_COLOR})
        for (Kind prom : kinds) {
          moves.push_back(Move(from, to, c, KING, NULL_KIND, prom, false));
          moves.push_back(Move(from, to, c, PAWN, QUEEN, prom, true));
        }
  for (const Move& a : moves)
    for (const Move& b : moves) {
      const bool same = a.from == b.from && a.to == b.to && a.promote() == b.promote();
      ASSERT_EQ(a == b, same) << packed_word(a) << " " << packed_word(b);
    }
}

TEST(MovePacking, CastleTests) {
  const struct { Move m; bool kingside, queenside; } cases[] = {
      {Move(E1, G1, WHITE, KING, NULL_KIND, NULL_KIND, false), true, false},
      {Move(E1, C1, WHITE, KING, NULL_KIND, NULL_KIND, false), false, true},
      {Move(E8, G8, BLACK, KING, NULL_KIND, NULL_KIND, false), true, false},
      {Move(E8, C8, BLACK, KING, NULL_KIND, NULL_KIND, false), false, true},
      {Move(E8, G8, WHITE, KING, NULL_KIND, NULL_KIND, false), false, false},
      {Move(E1, G1, BLACK, KING, NULL_KIND, NULL_KIND, false), false, false},
      {Move(E1, G1, WHITE, ROOK, NULL_KIND, NULL_KIND, false), false, false},
      {Move(E1, G1, NULL_COLOR, KING, NULL_KIND, NULL_KIND, false), false, false},
      {Move(E1, F1, WHITE, KING, NULL_KIND, NULL_KIND, false), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.m.is_castle_kingside(), c.kingside) << c.m.from << "-" << c.m.to;
    EXPECT_EQ(c.m.is_castle_queenside(), c.queenside) << c.m.from << "-" << c.m.to;
  }
}

TEST(MoveListCapacity, ExcessMovesAreDropped) {
  // Twenty-two queens: far more than 255 pseudo-legal moves.
  Board b = fen("1QQQ1QQQ/Q6Q/Q6Q/3Q3Q/Q6Q/Q1Q4Q/kQ5Q/Q2QQQQK w - - 0 1");
  int total = 0;
  for (Bitboard q = b.pieces(WHITE, QUEEN); q; q &= q - 1) {
    Square s = first_bit(q);
    total += pop_count((b.rook_reach(s) | b.bishop_reach(s)) & ~b.by_color[WHITE]);
  }
  ASSERT_GT(total, 255);
  MoveList list(b);
  EXPECT_EQ(list.count, 255);
  EXPECT_TRUE(list.overflowed());
  EXPECT_EQ(list[0].from, unsigned(A1));  // the first moves are kept, not overwritten
  for (int i = 0; i < list.count; ++i) EXPECT_EQ(list[i].kind(), QUEEN);
  EXPECT_FALSE(MoveList(start_position()).overflowed());
  MoveList by_hand;
  for (int i = 0; i < 300; ++i) by_hand.push(list[0]);
  EXPECT_EQ(by_hand.count, 255);
  EXPECT_TRUE(by_hand.overflowed());
}

// ---- Generation order ---------------------------------------------------------

TEST(GenMoves, StartPositionOrder) {
  const std::vector<std::string> expected = {
      "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
      "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
  EXPECT_EQ(generated(start_position()), expected);
  std::vector<std::string> black = generated(fen(START_BLACK_FEN));
  ASSERT_EQ(black.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(black.begin(), black.begin() + 4),
            (std::vector<std::string>{"a7a5", "a7a6", "b7b5", "b7b6"}));
  EXPECT_EQ(std::vector<std::string>(black.end() - 4, black.end()),
            (std::vector<std::string>{"b8a6", "b8c6", "g8f6", "g8h6"}));
}

TEST(GenMoves, GeneratedFieldsMatchTheBoard) {
  Board b = fen(KIWIPETE_FEN);
  MoveList list(b);
  ASSERT_EQ(list.count, 48);
  for (int i = 0; i < list.count; ++i) {
    const Move& m = list[i];
    EXPECT_EQ(m.color(), WHITE);
    EXPECT_EQ(m.kind(), b.kind_at(m.from));
    EXPECT_EQ(b.color_at(m.from), WHITE);
    EXPECT_EQ(m.capture(), b.kind_at(m.to));
    EXPECT_EQ(m.score, 0);
  }
}

TEST(GenMoves, PawnTargetsInSquareOrder) {
  Board w = fen("4k3/8/8/8/8/3p1p2/4P3/4K3 w - - 0 1");
  std::vector<std::string> white = generated(w);
  EXPECT_EQ(std::vector<std::string>(white.begin(), white.begin() + 4),
            (std::vector<std::string>{"e2d3", "e2e3", "e2f3", "e2e4"}));
  MoveList wl(w);
  EXPECT_EQ(wl[0].capture(), PAWN);
  EXPECT_EQ(wl[1].capture(), NULL_KIND);
  Board b = fen("4k3/4p3/3P1P2/8/8/8/8/4K3 b - - 0 1");
  std::vector<std::string> black = generated(b);
  EXPECT_EQ(std::vector<std::string>(black.begin(), black.begin() + 4),
            (std::vector<std::string>{"e7e5", "e7d6", "e7e6", "e7f6"}));
  // A blocked pawn has no push, and the double step needs both squares empty.
  EXPECT_FALSE(contains(generated(fen("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1")), "e2e3"));
  EXPECT_FALSE(contains(generated(fen("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1")), "e2e4"));
  EXPECT_FALSE(contains(generated(fen("4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1")), "e2e4"));
  // No capture wraps around the board edge.
  std::vector<std::string> a_file = generated(fen("4k3/8/8/8/8/1p6/P6p/4K3 w - - 0 1"));
  EXPECT_EQ(std::vector<std::string>(a_file.begin(), a_file.begin() + 3),
            (std::vector<std::string>{"a2a3", "a2b3", "a2a4"}));
  EXPECT_FALSE(contains(a_file, "a2h2"));
  EXPECT_FALSE(contains(generated(fen("4k3/8/8/8/p7/8/7P/4K3 w - - 0 1")), "h2a4"));
}

TEST(GenMoves, PromotionOrder) {
  Board b = fen("r6k/1P6/8/8/8/8/8/4K3 w - - 0 1");
  MoveList list(b);
  const Kind order[4] = {ROOK, KNIGHT, BISHOP, QUEEN};
  ASSERT_GE(list.count, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(list[i].from, unsigned(B7));
    EXPECT_EQ(list[i].to, unsigned(i < 4 ? A8 : B8));
    EXPECT_EQ(list[i].promote(), order[i % 4]);
    EXPECT_EQ(list[i].capture(), i < 4 ? ROOK : NULL_KIND);
  }
  EXPECT_EQ(captures(b), (std::vector<std::string>{"b7a8R", "b7a8N", "b7a8B", "b7a8Q"}));
  // BLACK promotes on the first rank.
  EXPECT_EQ(captures(fen("4k3/8/8/8/8/8/6p1/4K2R b - - 0 1")),
            (std::vector<std::string>{"g2h1R", "g2h1N", "g2h1B", "g2h1Q"}));
}

TEST(GenMoves, EnPassant) {
  Board b = fen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  ASSERT_TRUE(b.apply(generated(b, "e2e4")));
  ASSERT_EQ(b.ep_square, E3);
  MoveList list(b);
  ASSERT_GE(list.count, 2);
  EXPECT_EQ(b.to_coordinate(list[0]), "d4d3");
  EXPECT_EQ(b.to_coordinate(list[1]), "d4e3");
  EXPECT_TRUE(list[1].is_en_passant());
  EXPECT_EQ(list[1].capture(), PAWN);
  EXPECT_FALSE(list[0].is_en_passant());
  EXPECT_EQ(captures(b), (std::vector<std::string>{"d4e3"}));
}

// A FEN may name any en-passant square; only one that a double step can have
// left (empty, on the capturing side's sixth rank, the enemy pawn behind it)
// gives an en-passant capture.  `kind` is what the pawn move to that square
// captures when it is generated at all: PAWN and the flag for en passant.
TEST(GenMoves, EnPassantOnlyWhereADoubleStepLeftTheSquare) {
  const struct { const char* fen; const char* move; bool present; Kind capture; } cases[] = {
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", true, PAWN},
      {"4k3/8/8/8/3p4/8/8/4K3 b - e3 0 1", "d4e3", false, NULL_KIND},   // nothing on e4
      {"4k3/8/8/8/3pN3/8/8/4K3 b - e3 0 1", "d4e3", false, NULL_KIND},  // not a pawn
      {EN_PASSANT_FEN, "d5e6", true, PAWN},
      {"4k3/8/8/3PP3/8/8/8/4K3 w - e6 0 1", "d5e6", false, NULL_KIND},  // own pawn
      {EN_PASSANT_OWN_KNIGHT_FEN, "d5e6", false, NULL_KIND},  // own knight on e6
      {EN_PASSANT_BLACK_KNIGHT_FEN, "d5e6", true, KNIGHT},  // a plain capture
      {"4k3/8/8/8/3pP3/4b3/8/4K3 b - e3 0 1", "d4e3", false, NULL_KIND},  // own bishop on e3
      {"4k3/8/8/8/8/8/2Pp4/4K3 w - d3 0 1", "c2d3", false, NULL_KIND},  // WHITE, third rank
      {"4k3/3Pp3/8/8/8/8/8/4K3 b - d6 0 1", "e7d6", false, NULL_KIND},  // BLACK, sixth rank
      {EN_PASSANT_LAST_RANK_FEN, "d7e8Q", false, NULL_KIND},  // the last rank
      {"4k3/8/8/8/8/8/3pP3/4K3 b - e1 0 1", "d2e1q", false, NULL_KIND},
  };
  for (const auto& c : cases) {
    const Board b = fen(c.fen);
    EXPECT_EQ(contains(generated(b), c.move), c.present) << c.fen;
    EXPECT_EQ(contains(captures(b), c.move), c.present) << c.fen;
    const MoveList list(b);
    for (int i = 0; i < list.count; ++i) {
      EXPECT_EQ(list[i].is_en_passant(), c.capture == PAWN && b.to_coordinate(list[i]) == c.move)
          << c.fen << " " << b.to_coordinate(list[i]);
      if (b.to_coordinate(list[i]) == c.move) {
        EXPECT_EQ(list[i].capture(), c.capture) << c.fen;
      }
    }
  }
}

TEST(GenMoves, Castles) {
  const struct { const char* fen; std::vector<std::string> castles; } cases[] = {
      {CASTLING_FEN, {"e1g1", "e1c1"}},
      {CASTLING_F1_ATTACKED_FEN, {"e1g1", "e1c1"}},  // f1 attacked: still generated
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", {"e1g1"}},          // b1 occupied
      {SHORT_CASTLE_BLOCKED_FEN, {"e1c1"}},
      {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", {"e1c1"}},
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", {}},
      {"4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", {}},        // no rooks
      {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", {}},      // king off e1
      {"4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", {"e1c1"}},  // no rook on h1
      {"4k3/8/8/8/8/8/8/r3K2r w KQ - 0 1", {}},      // the corners hold enemy rooks
      {"4k3/8/8/8/8/8/8/N3K2B w KQ - 0 1", {}},      // not rooks
      {BLACK_CASTLING_ONLY_FEN, {"e8g8", "e8c8"}},
      {"r3k2r/8/8/8/8/8/8/4K3 b KQ - 0 1", {}},
      {"rn2k2r/8/8/8/8/8/8/4K3 b kq - 0 1", {"e8g8"}},
  };
  for (const auto& c : cases) {
    Board b = fen(c.fen);
    MoveList list(b);
    std::vector<std::string> castles;
    for (int i = 0; i < list.count; ++i)
      if (list[i].is_castle_kingside() || list[i].is_castle_queenside()) {
        castles.push_back(b.to_coordinate(list[i]));
        EXPECT_EQ(list[i].kind(), KING);
        EXPECT_EQ(list[i].capture(), NULL_KIND);
      }
    EXPECT_EQ(castles, c.castles) << c.fen;
    // Castles close the list.
    if (!c.castles.empty()) {
      EXPECT_EQ(b.to_coordinate(list[list.count - 1]), c.castles.back());
    }
    for (const auto& x : captures(b)) EXPECT_FALSE(contains(c.castles, x));
  }
  Board attacked = fen(CASTLING_F1_ATTACKED_FEN);
  MoveList list(attacked);
  Board kingside = attacked, queenside = attacked;
  EXPECT_FALSE(kingside.apply(list[list.count - 2]));
  EXPECT_TRUE(queenside.apply(list[list.count - 1]));
}

TEST(GenMoves, OnlyTheLowestKingMoves) {
  Board b = fen("4k3/8/8/8/8/8/8/K3K3 w - - 0 1");
  MoveList list(b);
  ASSERT_EQ(list.count, 3);
  for (int i = 0; i < list.count; ++i) EXPECT_EQ(list[i].from, unsigned(A1));
  // The check test looks at the lower king only.
  EXPECT_FALSE(in_check(fen("4k3/8/8/8/8/8/8/K3K2r w - - 0 1"), WHITE));  // e1 attacked
  EXPECT_TRUE(in_check(fen("4k3/8/8/8/8/8/r7/K3K3 w - - 0 1"), WHITE));   // a1 attacked
  EXPECT_TRUE(in_check(fen("4k3/8/8/8/8/8/8/K2rK3 w - - 0 1"), WHITE));   // both attacked
}

TEST(GenCaptures, SameOrderAsTheCapturesOfTheFullList) {
  const char* const positions[] = {
      KIWIPETE_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
      POSITION_4_FEN,
      POSITION_4_BLACK_FEN,
      POSITION_5_FEN,
      EN_PASSANT_DISCOVERY_FEN,
  };
  for (const char* p : positions) {
    Board b = fen(p);
    MoveList all(b), caps;
    gen_captures(b, caps);
    std::vector<std::string> expected;
    for (int i = 0; i < all.count; ++i)
      if (all[i].is_capture()) expected.push_back(b.to_coordinate(all[i]));
    EXPECT_EQ(texts(b, caps), expected) << p;
    EXPECT_FALSE(expected.empty());
  }
  // gen_captures appends to what the list holds.
  MoveList list;
  gen_captures(fen(positions[0]), list);
  int first = list.count;
  gen_captures(fen(positions[0]), list);
  EXPECT_EQ(list.count, 2 * first);
}

// ---- Check test ---------------------------------------------------------------

TEST(InCheck, Cases) {
  const struct { const char* fen; Color c; bool expected; } cases[] = {
      {"4k3/8/8/3p4/4K3/8/8/8 w - - 0 1", WHITE, true},   // pawn d5
      {"4k3/8/8/5p2/4K3/8/8/8 w - - 0 1", WHITE, true},   // pawn f5
      {"4k3/8/8/4p3/4K3/8/8/8 w - - 0 1", WHITE, false},  // pawn e5
      {"4k3/8/8/8/4Kp2/8/8/8 w - - 0 1", WHITE, false},   // pawn beside
      {"4k3/8/8/8/3pK3/8/8/8 b - - 0 1", WHITE, false},
      {"4k3/8/8/8/4K3/3p4/8/8 w - - 0 1", WHITE, false},  // a black pawn behind
      {"4r2k/8/8/8/4K3/8/8/8 w - - 0 1", WHITE, true},    // rook on the file
      {"4r2k/8/4P3/8/4K3/8/8/8 w - - 0 1", WHITE, false}, // own piece between
      {"4r2k/8/4n3/8/4K3/8/8/8 w - - 0 1", WHITE, false}, // enemy piece between
      {"7k/8/8/8/r3K3/8/8/8 w - - 0 1", WHITE, true},     // rook on the rank
      {"7k/7b/8/8/4K3/8/8/8 w - - 0 1", WHITE, true},     // bishop h7
      {"7k/8/8/8/4K3/8/8/1q6 w - - 0 1", WHITE, true},    // queen b1
      {"7k/8/8/8/4K3/8/8/4q3 w - - 0 1", WHITE, true},    // queen e1
      {"7k/8/8/8/4K3/8/1r6/8 w - - 0 1", WHITE, false},   // rook off the king's lines
      {"7k/8/8/8/4K3/8/8/2b3q1 w - - 0 1", WHITE, false}, // bishop and queen likewise
      {"7k/8/8/8/4K3/8/8/2b1q3 w - - 0 1", WHITE, true},  // the queen on the file
      {"7k/8/5n2/8/4K3/8/8/8 w - - 0 1", WHITE, true},    // knight f6
      {"7k/8/4n3/8/4K3/8/8/8 w - - 0 1", WHITE, false},
      {"8/8/8/4k3/4K3/8/8/8 w - - 0 1", WHITE, true},     // king beside king
      {"7k/8/8/8/4K3/8/8/8 w - - 0 1", BLACK, false},
      {"7k/8/8/8/4K3/8/8/8 w - - 0 1", WHITE, false},
      {"8/8/8/4k3/3P4/8/8/4K3 b - - 0 1", BLACK, true},   // white pawn d4 attacks e5
      {"8/8/8/4k3/4P3/8/8/4K3 b - - 0 1", BLACK, false},
      {"8/8/8/4k3/8/8/8/4R2K b - - 0 1", BLACK, true},
      {"7k/8/8/K6p/8/8/8/8 w - - 0 1", WHITE, false},     // no wrap from the h-file
      {"7k/8/8/p7/8/7K/8/8 w - - 0 1", WHITE, false},     // nor from the a-file
      {"7k/8/8/8/3P4/2K5/8/8 b - - 0 1", WHITE, false},   // own pawn
      {"4k3/8/8/8/8/8/8/8 w - - 0 1", WHITE, false},      // no white king
      {"8/8/8/8/8/8/8/4K3 b - - 0 1", BLACK, false},      // no black king
      {"8/8/8/8/8/8/8/r7 w - - 0 1", WHITE, false},
  };
  for (const auto& c : cases) EXPECT_EQ(in_check(fen(c.fen), c.c), c.expected) << c.fen << " " << c.c;
}

TEST(InCheck, MoveIntoCheckIsIllegal) {
  // A pinned knight may not move; a king may not step next to the other king.
  Board b = fen("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
  MoveList list(b);
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    Board copy = b;
    bool ok = copy.apply(list[i]);
    if (list[i].kind() == KNIGHT) {
      EXPECT_FALSE(ok);
    }
    legal += ok;
  }
  EXPECT_EQ(legal, 4);  // d1 d2 f1 f2
  EXPECT_EQ(count_legal_moves(fen("8/8/8/3k4/8/3K4/8/8 w - - 0 1")), 5);
}

}  // namespace
