// The position record: setters, sums, keys, queries, and making and taking
// back moves.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "tests/unit/test_helpers.h"

namespace {

// ---- Setters and sums -------------------------------------------------------

TEST(BoardSetters, PlaceThenRemoveRestoresEveryField) {
  // Every square listed is empty in its position. That is a precondition: removal leaves the
  // square empty, so the board could not match its first state if something had stood there.
  const struct { const char* fen; Kind k; Color c; Square sq; } cases[] = {
      {START_FEN, PAWN, WHITE, E4},   {START_FEN, KNIGHT, BLACK, F6}, {START_FEN, QUEEN, WHITE, H5},
      {EMPTY_BOARD_FEN, KING, BLACK, A1}, {EMPTY_BOARD_FEN, ROOK, WHITE, H8},
      {EMPTY_BOARD_FEN, PAWN, BLACK, D7},
      {KIWIPETE_FEN, BISHOP, WHITE, D4},
  };
  for (const auto& c : cases) {
    Board before = fen(c.fen), b = before;
    b.place_piece(c.k, c.c, c.sq);
    // Shows that the placement changed something, so the equality after the removal is not met by
    // two setters that do nothing.
    EXPECT_FALSE(b.same_as(before));
    EXPECT_EQ(b.kind_at(c.sq), c.k);
    EXPECT_EQ(b.color_at(c.sq), c.c);
    EXPECT_TRUE(b.is_consistent()) << b.to_fen();
    // The removal has to take back whatever the placement added: the bitboards, the keys, the
    // material and square sums, and the piece and pawn-file counts.
    b.remove_piece(c.k, c.c, c.sq);
    EXPECT_TRUE(b.same_as(before)) << c.fen << " square " << c.sq;
  }
}

// The setter must notice that no such piece stands there. Otherwise it would toggle a pawn key and
// lower counts for a pawn that was never on E4.
TEST(BoardSetters, RemoveFromEmptySquareChangesNothing) {
  Board before = start_position(), b = before;
  b.remove_piece(PAWN, BLACK, E4);
  EXPECT_TRUE(b.same_as(before));
}

TEST(BoardSums, StartPosition) {
  Board b = start_position();
  // Material is one signed number, WHITE minus BLACK, so equal armies cancel to 0. The square sums
  // are kept per colour and do not cancel, hence -155 twice.
  EXPECT_EQ(b.material, 0);
  EXPECT_EQ(b.psq[WHITE], -155);
  EXPECT_EQ(b.psq[BLACK], -155);
  // In kind order from PAWN to KING: eight pawns, two of each of the next three kinds, one queen
  // and one king.
  const int expected[6] = {8, 2, 2, 2, 1, 1};
  for (Color c = WHITE; c <= BLACK; ++c) {
    for (Kind k = PAWN; k <= KING; ++k) EXPECT_EQ(b.piece_count[c][k], expected[k]);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(b.pawn_file_count[c][f], 1);
  }
  // The stored key is built up change by change, while compute_hash works it out from the whole
  // position. Both ways must agree.
  EXPECT_EQ(b.hash, b.compute_hash());
  EXPECT_TRUE(b.is_consistent()) << b.to_fen();
}

TEST(BoardSums, PieceSquareValues) {
  // Values are seen from the owner's side, so BLACK squares are mirrored by rank: a BLACK pawn on
  // E2 scores the 70 of a WHITE pawn on E7. The queen rows pin a table that differs between left
  // and right: for WHITE, A4 gives 0 but H4 gives -5. BLACK on A5 reads the A4 entry and gets 0,
  // where a table read without mirroring would give -5.
  const struct { Kind k; Color c; Square sq; int value; } cases[] = {
      {PAWN, WHITE, E7, 70},    {PAWN, BLACK, E2, 70},    {PAWN, WHITE, E2, -25},
      {PAWN, WHITE, E4, 13},    {KNIGHT, WHITE, F3, 10},  {KNIGHT, BLACK, F6, 10},
      {QUEEN, WHITE, A4, 0},    {QUEEN, WHITE, A5, -5},   {QUEEN, WHITE, H4, -5},
      {QUEEN, WHITE, H5, -5},   {QUEEN, BLACK, A5, 0},    {ROOK, WHITE, D5, 0},
      {KNIGHT, WHITE, A1, -50}, {BISHOP, BLACK, B7, 5},   {KING, WHITE, E1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(psq_value(c.k, c.c, c.sq), c.value) << c.k << " " << c.c << " " << c.sq;
    // On a board with no other piece the sums equal the single piece's own values, so a wrong sign
    // or colour index shows directly.
    Board b = fen(EMPTY_BOARD_FEN);
    b.place_piece(c.k, c.c, c.sq);
    EXPECT_EQ(b.psq[c.c], c.value);
    // A BLACK piece lowers the shared material sum, so a lone BLACK knight gives minus the
    // knight's value.
    EXPECT_EQ(b.material, (c.c == WHITE ? 1 : -1) * piece_values[c.k]);
  }
}

TEST(BoardSetters, CastleRightKeys) {
  Board b = start_position();
  const Board before = b;
  b.set_castle_right(WHITE_OO_RIGHT, true);  // already held
  EXPECT_TRUE(b.same_as(before));
  // Right numbers run from 0 to 3. One past either end must be ignored and leave flags and key
  // alone.
  b.set_castle_right(4, false);
  b.set_castle_right(-1, false);
  EXPECT_TRUE(b.same_as(before));
  b.set_castle_right(WHITE_OO_RIGHT, false);
  EXPECT_EQ(b.flags, before.flags & ~WHITE_OO);
  EXPECT_EQ(b.hash, before.hash ^ zobrist_castle[WHITE_OO_RIGHT]);
  // Clearing a right that is already gone must not touch the key. Keys are combined by XOR, so a
  // second toggle would put the right back into the hash while the flag stayed clear.
  b.set_castle_right(WHITE_OO_RIGHT, false);
  EXPECT_EQ(b.hash, before.hash ^ zobrist_castle[WHITE_OO_RIGHT]);
  b.set_castle_right(WHITE_OO_RIGHT, true);
  EXPECT_TRUE(b.same_as(before));
}

// Each right number names one flag, one FEN letter and one key.
TEST(BoardSetters, CastleRightNumbers) {
  // The flag, the letter and the key are tied together through the right's number, so a swapped
  // entry in one table fails here even if the other tables agree with each other.
  const struct { CastleRight right; uint8_t flag; const char* letter; } cases[] = {
      {WHITE_OOO_RIGHT, WHITE_OOO, "Q"},
      {WHITE_OO_RIGHT, WHITE_OO, "K"},
      {BLACK_OOO_RIGHT, BLACK_OOO, "q"},
      {BLACK_OO_RIGHT, BLACK_OO, "k"},
  };
  // Kings and rooks stand on their home squares but no right is held, so flags start at 0 and each
  // case adds exactly one bit and one key.
  const Board none = fen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
  for (const auto& c : cases) {
    EXPECT_EQ(CASTLE_RIGHT_FLAG[c.right], c.flag);
    Board b = none;
    b.set_castle_right(c.right, true);
    EXPECT_EQ(b.flags, c.flag) << c.letter;
    EXPECT_EQ(b.hash, none.hash ^ zobrist_castle[c.right]) << c.letter;
    // Reading the letter from a FEN must give the same board as setting the right by number.
    const Board read = fen(std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.letter + " - 0 1");
    EXPECT_TRUE(read.same_as(b)) << c.letter;
  }
}

TEST(BoardSetters, SideToMoveKeys) {
  Board b = start_position();
  const Board before = b;
  // Setting the side that is already to move must not toggle the side key.
  b.set_to_move(WHITE);
  EXPECT_TRUE(b.same_as(before));
  b.set_to_move(BLACK);
  EXPECT_EQ(b.to_move(), BLACK);
  // The side key is part of both hashes, so a change of side has to update the pawn hash too,
  // though no pawn has moved.
  EXPECT_EQ(b.hash, before.hash ^ zobrist_side);
  EXPECT_EQ(b.pawn_hash, before.pawn_hash ^ zobrist_side);
}

TEST(BoardSetters, EnPassantKeys) {
  Board b = start_position();
  const HashKey key = b.hash;
  // Square 0 stands for no en-passant square. It has no key in the hash, so setting it on a fresh
  // board changes nothing.
  b.set_ep_square(0);
  EXPECT_EQ(b.hash, key);
  b.set_ep_square(E3);
  EXPECT_EQ(b.hash, key ^ zobrist_ep[E3]);
  // Going straight from E3 to D6 must take the E3 key out as the D6 key goes in. If the old key
  // stayed, the hash would hold both.
  b.set_ep_square(D6);
  EXPECT_EQ(b.hash, key ^ zobrist_ep[D6]);
  b.set_ep_square(0);
  EXPECT_EQ(b.hash, key);
}

// ---- Consistency -------------------------------------------------------------

TEST(BoardConsistency, DetectsEachBrokenField) {
  // Each entry damages one thing in the start position, mostly around the WHITE pawn on E2 or the
  // empty square E4. The lambdas capture nothing, which lets them convert to the plain function
  // pointer in the struct.
  const struct { const char* what; void (*spoil)(Board&); } cases[] = {
      {"colours overlap", [](Board& b) { b.by_color[BLACK] |= Bitboard(1) << E2; }},
      {"square without a kind", [](Board& b) { b.by_kind[PAWN] &= ~(Bitboard(1) << E2); }},
      {"kinds overlap", [](Board& b) { b.by_kind[ROOK] |= Bitboard(1) << E2; }},
      {"kind without a colour", [](Board& b) { b.by_color[WHITE] &= ~(Bitboard(1) << E2); }},
      {"occupied", [](Board& b) { b.occupied |= Bitboard(1) << E4; }},
      {"occupied_45", [](Board& b) { b.occupied_45 ^= masks_45[E4]; }},
      {"occupied_90", [](Board& b) { b.occupied_90 ^= masks_90[E2]; }},
      {"occupied_135", [](Board& b) { b.occupied_135 ^= masks_135[H8]; }},
      {"side to move", [](Board& b) { b.side_to_move = NULL_COLOR; }},
      {"en-passant square", [](Board& b) { b.ep_square = 64; }},
      {"hash", [](Board& b) { b.hash ^= 1; }},
      {"pawn hash", [](Board& b) { b.pawn_hash ^= zobrist_key(WHITE, PAWN, E4); }},
      {"material", [](Board& b) { b.material += 100; }},
      {"white psq", [](Board& b) { b.psq[WHITE] -= 1; }},
      {"black psq", [](Board& b) { b.psq[BLACK] += 1; }},
      {"piece count", [](Board& b) { b.piece_count[BLACK][QUEEN] = 2; }},
      {"pawn file count", [](Board& b) { ++b.pawn_file_count[WHITE][4]; }},
  };
  // Undamaged positions must pass first. If the check rejected every board, all the cases below
  // would succeed without proving anything.
  ASSERT_TRUE(start_position().is_consistent());
  ASSERT_TRUE(fen(KIWIPETE_FEN).is_consistent());
  for (const auto& c : cases) {
    // A fresh board for each case keeps the damage of one from hiding that the next goes
    // unnoticed.
    Board b = start_position();
    c.spoil(b);
    EXPECT_FALSE(b.is_consistent()) << c.what;
  }
}

// The board holds the whole move whether or not it was legal.
TEST(BoardConsistency, AfterEveryKindOfMove) {
  // The last column is the value apply should return. False means the mover's king is left
  // attacked or the castle is not allowed, yet the move is still carried out in full.
  const struct { const char* fen; const char* move; bool legal; } cases[] = {
      {START_FEN, "g1f3", true},  // quiet
      {START_FEN, "e2e4", true},  // double step
      {"4k3/8/8/3p4/4B3/8/8/4K3 w - - 0 1", "e4d5", true},          // capture
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},          // en passant, white
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", true},          // en passant, black
      {CASTLING_FEN, "e1g1", true},  // castles
      {CASTLING_FEN, "e1c1", true},
      {CASTLING_BLACK_FEN, "e8g8", true},
      {CASTLING_BLACK_FEN, "e8c8", true},
      {SHORT_CASTLE_THROUGH_CHECK_FEN, "e1g1", false},  // castle through check
      {PROMOTION_A7_FEN, "a7a8Q", true},  // promotion
      {PROMOTION_A7_FEN, "a7a8n", true},  // under-promotion
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8Q", true},          // promotion with capture
      {"4k3/8/8/8/8/8/1p6/R3K3 b Q - 0 1", "b2a1R", true},          // takes the rook and its right
      {PINNED_KNIGHT_FEN, "e2c3", false},  // pinned knight
      {"4k3/8/8/8/8/8/8/4Kr2 w - - 0 1", "e1f1", true},             // the king takes the rook
      {"4k3/8/8/8/8/8/5r2/4K3 w - - 0 1", "e1e2", false},           // into check
  };
  for (const auto& c : cases) {
    Board b = fen(c.fen);
    const Move m = generated(b, c.move);
    // EXPECT rather than ASSERT, so the consistency check below still runs when the verdict is
    // wrong.
    EXPECT_EQ(b.apply(m), c.legal) << c.fen << " " << c.move;
    EXPECT_TRUE(b.is_consistent()) << c.fen << " " << c.move << " gives " << b.to_fen();
  }
}

// EXPECT_DEATH runs the statement in a child process and matches the text as a regular expression
// against its error output, which is why the parentheses are escaped. It needs a build in which
// ASSERT is active.
TEST(BoardConsistencyDeathTest, StopsAnAssertion) {
  Board b = start_position();
  ASSERT(b.is_consistent());
  // The true sum of the start position is 0, so 1 is enough to break the record.
  b.material = 1;
  EXPECT_DEATH(ASSERT(b.is_consistent()), "Assertion failed: b.is_consistent\\(\\)");
}

// ---- Keys ------------------------------------------------------------------

TEST(BoardKeys, EmptyBoard) {
  // With no pieces, rights or en-passant square, only the side is left. WHITE to move contributes
  // the side key and BLACK contributes nothing, so the second board hashes to 0.
  Board w = fen(EMPTY_BOARD_FEN);
  EXPECT_EQ(w.hash, zobrist_side);
  EXPECT_EQ(w.pawn_hash, zobrist_side);
  Board b = fen("8/8/8/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(b.hash, 0u);
  EXPECT_EQ(b.pawn_hash, 0u);
}

TEST(BoardKeys, MarksAndClocksAreNotKeyed) {
  Board a = fen(CASTLING_FEN);
  Board b = fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 37 90");
  EXPECT_EQ(a.hash, b.hash);
  // The marks are written straight into flags, past the setters, so the stored hash could not
  // react to them. The key is therefore computed anew in the next check.
  b.flags |= CASTLED_WHITE_OO | CASTLED_BLACK_OOO;
  EXPECT_EQ(b.compute_hash(), a.hash);
  EXPECT_EQ(b.pawn_hash, a.pawn_hash);
}

TEST(BoardKeys, PawnKeyHoldsOnlyPawnsAndSide) {
  // The two boards share the pawns on A7, B7, G2 and H2 and the side to move. They differ in
  // pieces and castling rights, which must show in the full hash only.
  Board a = fen("4k3/pp6/8/8/8/8/6PP/4K3 w - - 0 1");
  Board b = fen("r3k2r/pp6/8/8/8/8/6PP/RN2K1NR w KQkq - 0 1");
  EXPECT_EQ(a.pawn_hash, b.pawn_hash);
  EXPECT_NE(a.hash, b.hash);
  // Spelled out key by key, because two equal pawn hashes could both be missing the same pawn.
  EXPECT_EQ(a.pawn_hash, zobrist_side ^ zobrist_key(BLACK, PAWN, A7) ^
                             zobrist_key(BLACK, PAWN, B7) ^ zobrist_key(WHITE, PAWN, G2) ^
                             zobrist_key(WHITE, PAWN, H2));
}

// ---- Queries ---------------------------------------------------------------

TEST(BoardQueries, KindAndColorAt) {
  Board b = start_position();
  EXPECT_EQ(b.kind_at(E1), KING);
  EXPECT_EQ(b.color_at(E1), WHITE);
  // The two-argument form takes rank, then file, both from 0: (7, 3) is D8 and (3, 4) is E4.
  // Swapping them would ask about another square.
  EXPECT_EQ(b.kind_at(7, 3), QUEEN);
  EXPECT_EQ(b.color_at(7, 3), BLACK);
  EXPECT_EQ(b.kind_at(E4), NULL_KIND);
  EXPECT_EQ(b.color_at(3, 4), NULL_COLOR);
  EXPECT_EQ(b.pieces(WHITE, KNIGHT), (Bitboard(1) << B1) | (Bitboard(1) << G1));
  // Rank masks also count from 0, so 1 and 6 are the pawns' home ranks, the second and the
  // seventh.
  EXPECT_EQ(b.kind_pieces(PAWN), rank_mask(1) | rank_mask(6));
  EXPECT_EQ(b.color_pieces(BLACK), rank_mask(6) | rank_mask(7));
}

TEST(BoardQueries, Attacks) {
  Board b = start_position();
  // Squares held by the side's own pieces are left out, so the first two ranks do not appear. Pawn
  // pushes are not attacks, so the fourth rank does not either; what remains is the whole third
  // rank.
  EXPECT_EQ(b.attacks(WHITE), rank_mask(2));
  EXPECT_EQ(b.attacks(BLACK), rank_mask(5));
  // A ray ends on the first piece, taking the other side's squares but not its own.
  Board r = fen("4k3/8/8/p7/8/8/8/R3K3 w - - 0 1");
  // The rook on A1 reaches A2 to A4 and the BLACK pawn on A5, and along its rank B1 to D1,
  // stopping short of its own king on E1. The king adds its neighbouring squares.
  Bitboard expected = (Bitboard(1) << A2) | (Bitboard(1) << A3) | (Bitboard(1) << A4) |
                      (Bitboard(1) << A5) | (Bitboard(1) << B1) | (Bitboard(1) << C1) |
                      (Bitboard(1) << D1) | king_attacks[E1];
  EXPECT_EQ(r.attacks(WHITE), expected);
  // An en-passant square is attacked only like any other square.
  Board ep = fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  // The pawn on E5 attacks D6 and F6 alike, although only D6 is the en-passant square.
  EXPECT_TRUE(test_bit(ep.attacks(WHITE), D6));
  EXPECT_TRUE(test_bit(ep.attacks(WHITE), F6));
}

TEST(BoardQueries, Opposite) {
  EXPECT_EQ(opposite(WHITE), BLACK);
  EXPECT_EQ(opposite(BLACK), WHITE);
  // NULL_COLOR maps to WHITE by rule, not by arithmetic: it is -1, so 1 - c would give 2, which is
  // no colour.
  EXPECT_EQ(opposite(NULL_COLOR), WHITE);
}

// ---- Making and taking back moves -------------------------------------------

TEST(BoardApply, DoublePawnStepsAndKeys) {
  Board b = start_position();
  const HashKey start = b.hash;
  ASSERT_TRUE(b.apply(generated(b, "e2e4")));
  // The square is recorded after every double step, even though no BLACK pawn stands ready to
  // capture on E3.
  EXPECT_EQ(b.ep_square, E3);
  // Five changes make up the new key: the pawn leaves E2 and arrives on E4, the side flips, and E3
  // becomes the en-passant square.
  EXPECT_EQ(b.hash, start ^ zobrist_key(WHITE, PAWN, E2) ^ zobrist_key(WHITE, PAWN, E4) ^
                        zobrist_side ^ zobrist_ep[E3]);
  // The move number goes up only after BLACK has moved, so it is still 1 here and becomes 2 after
  // e7e5.
  EXPECT_EQ(b.full_move_number, 1);
  EXPECT_EQ(b.half_move_clock, 0);
  EXPECT_EQ(b.to_move(), BLACK);
  const HashKey after_white = b.hash;
  ASSERT_TRUE(b.apply(generated(b, "e7e5")));
  EXPECT_EQ(b.ep_square, E6);
  // The E3 key must leave as the E6 key enters, since the right to capture en passant lasts for
  // one reply only.
  EXPECT_EQ(b.hash, after_white ^ zobrist_key(BLACK, PAWN, E7) ^ zobrist_key(BLACK, PAWN, E5) ^
                        zobrist_side ^ zobrist_ep[E3] ^ zobrist_ep[E6]);
  EXPECT_EQ(b.full_move_number, 2);
  ASSERT_TRUE(b.apply(generated(b, "g1f3")));
  // A move that is not a double step clears the square.
  EXPECT_EQ(b.ep_square, 0);
  EXPECT_TRUE(b.is_consistent()) << b.to_fen();
}

TEST(BoardApply, HalfMoveClock) {
  // Every position starts with a clock of 5, so a move that counts gives 6 and a capture or pawn
  // move gives 0. Starting from 0 would not show whether a reset took place.
  const struct { const char* fen; const char* move; int clock; } cases[] = {
      {"4k3/8/8/3p4/8/8/8/1N2K2R w K - 5 9", "b1c3", 6},   // quiet piece move
      {"4k3/8/8/3p4/4B3/8/8/4K2R w K - 5 9", "e4d5", 0},   // capture
      {"4k3/8/8/3p4/8/8/4P3/4K2R w K - 5 9", "e2e3", 0},   // pawn push
      {"4k3/8/8/3p4/8/8/8/4K2R w K - 5 9", "e1g1", 6},     // castle
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 5 9", "e5d6", 0},    // en passant
  };
  for (const auto& c : cases) {
    Board b = fen(c.fen);
    b.apply(generated(b, c.move));
    EXPECT_EQ(b.half_move_clock, c.clock) << c.fen << " " << c.move;
    EXPECT_TRUE(b.is_consistent()) << b.to_fen();
  }
}

TEST(BoardApply, EnPassantCapture) {
  Board b = fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 2");
  Move m = generated(b, "e5d6");
  // The flag matters because the captured pawn is not on the square the capturing pawn moves to.
  EXPECT_TRUE(m.is_en_passant());
  ASSERT_TRUE(b.apply(m));
  EXPECT_EQ(b.kind_at(D6), PAWN);
  EXPECT_EQ(b.color_at(D6), WHITE);
  // The victim stands on D5, one rank behind the target D6. Clearing only the target square would
  // leave it on the board.
  EXPECT_EQ(b.kind_at(D5), NULL_KIND);
  EXPECT_EQ(b.kind_at(E5), NULL_KIND);
  EXPECT_EQ(b.piece_count[BLACK][PAWN], 0);
  EXPECT_EQ(b.half_move_clock, 0);
  EXPECT_TRUE(b.is_consistent()) << b.to_fen();
  // The same for BLACK, towards the first rank.
  Board black = fen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 7");
  // For BLACK the victim lies one rank above the target instead: the pawn lands on D3 and the one
  // on D4 disappears.
  ASSERT_TRUE(black.apply(generated(black, "e4d3")));
  EXPECT_EQ(black.kind_at(D3), PAWN);
  EXPECT_EQ(black.kind_at(D4), NULL_KIND);
  EXPECT_EQ(black.full_move_number, 8);
  EXPECT_TRUE(black.is_consistent()) << black.to_fen();
}

TEST(BoardApply, Promotions) {
  Board b = fen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  MoveList list(b);
  // Several promotions lead to B8, one for each kind, so the loop picks by kind as well as square.
  // If none matches, NULL_MOVE stays and the capture check below ends the test.
  Move promote_capture = NULL_MOVE;
  for (int i = 0; i < list.count; ++i)
    if (list[i].to == B8 && list[i].promote() == QUEEN) promote_capture = list[i];
  ASSERT_EQ(promote_capture.capture(), ROOK);
  ASSERT_TRUE(b.apply(promote_capture));
  EXPECT_EQ(b.kind_at(B8), QUEEN);
  EXPECT_EQ(b.color_at(B8), WHITE);
  EXPECT_EQ(b.piece_count[BLACK][ROOK], 0);
  EXPECT_EQ(b.piece_count[WHITE][PAWN], 0);
  // The kings cancel, the pawn has become the queen and the rook is gone, so the sum is the
  // queen's value alone.
  EXPECT_EQ(b.material, 1200);
  EXPECT_TRUE(b.is_consistent()) << b.to_fen();
  // A push to the last rank without a promotion kind leaves a pawn there.
  Board p = fen(PROMOTION_A7_FEN);
  // This move is built by hand to pin what apply does when no promotion kind is given.
  ASSERT_TRUE(p.apply(Move(A7, A8, WHITE, PAWN, NULL_KIND, NULL_KIND, false)));
  EXPECT_EQ(p.kind_at(A8), PAWN);
  EXPECT_TRUE(p.is_consistent()) << p.to_fen();
}

TEST(BoardApply, CastlingRights) {
  const uint8_t ALL = WHITE_OO | WHITE_OOO | BLACK_OO | BLACK_OOO;
  // A right ends when its king or rook leaves home or when its rook is captured there. A rook
  // taking a rook, as in a1a8, ends one right on each side. Taking the bishop on H8 ends none,
  // because the captured piece is not a rook. The last case moves a rook whose right was already
  // missing, which must not toggle its key.
  const struct { const char* fen; const char* move; uint8_t flags; } cases[] = {
      {CASTLING_FEN, "e1e2", BLACK_OO | BLACK_OOO},
      {CASTLING_FEN, "h1h2", ALL & ~WHITE_OO},
      {CASTLING_FEN, "a1a8", ALL & ~(WHITE_OOO | BLACK_OOO)},
      {CASTLING_BLACK_FEN, "h8h1", ALL & ~(WHITE_OO | BLACK_OO)},
      {"r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1", "g2a8", ALL & ~BLACK_OOO},
      {"r3k2b/8/6N1/8/8/8/8/R3K2R w KQkq - 0 1", "g6h8", ALL},
      {CASTLING_FEN, "a1b1", ALL & ~WHITE_OOO},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", "a1b1", ALL & ~WHITE_OOO},
  };
  for (const auto& c : cases) {
    Board b = fen(c.fen);
    b.apply(generated(b, c.move));
    EXPECT_EQ(b.flags, c.flags) << c.fen << " " << c.move;
    EXPECT_TRUE(b.is_consistent()) << b.to_fen();
  }
}

// The move must be one the generator offers even when castling is not allowed; legal is the
// verdict apply gives afterwards.
struct CastleCase {
  const char* fen;
  const char* move;
  bool legal;
};

TEST(BoardApply, Castles) {
  // The king may not start on, cross or land on an attacked square, but the rook may. So an attack
  // on B1 does not stop the queenside castle, and one on H1 does not stop the kingside castle.
  const CastleCase cases[] = {
      {SHORT_CASTLE_THROUGH_CHECK_FEN, "e1g1", false},  // through f1
      {"k3r3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},  // out of check
      {"k5r1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},  // onto g1
      {"k6r/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},    // only the rook attacked
      {"kr6/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},    // only b1 attacked
      {"k2r4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},  // through d1
      {"k1r5/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},  // onto c1
      {BLACK_CASTLING_ONLY_FEN, "e8g8", true},
      {BLACK_CASTLING_ONLY_FEN, "e8c8", true},
      {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8g8", false},
      {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", "e8c8", false},
  };
  for (const auto& c : cases) {
    Board b = fen(c.fen);
    Move m = generated(b, c.move);
    Color side = b.to_move();
    bool kingside = m.is_castle_kingside();
    // Every choice below treats a move that is not kingside as queenside, so anything else has to
    // stop the test here.
    ASSERT_TRUE(kingside || m.is_castle_queenside()) << c.move;
    EXPECT_EQ(b.apply(m), c.legal) << c.fen << " " << c.move;
    // Squares are numbered eight to a rank, so 0 is A1 and 56 is A8. For a BLACK kingside castle
    // the king must be on 62, the rook on 61, and 60 and 63 must be empty.
    int base = side == WHITE ? 0 : 56;
    EXPECT_EQ(b.kind_at(base + (kingside ? 6 : 2)), KING);
    EXPECT_EQ(b.kind_at(base + (kingside ? 5 : 3)), ROOK);
    EXPECT_EQ(b.kind_at(base + 4), NULL_KIND);
    EXPECT_EQ(b.kind_at(base + (kingside ? 7 : 0)), NULL_KIND);
    // Castling sets a lasting mark for the side and wing, and gives up both of that side's rights,
    // not just the one it used.
    uint8_t mark = side == WHITE ? (kingside ? CASTLED_WHITE_OO : CASTLED_WHITE_OOO)
                                 : (kingside ? CASTLED_BLACK_OO : CASTLED_BLACK_OOO);
    uint8_t rights = side == WHITE ? (WHITE_OO | WHITE_OOO) : (BLACK_OO | BLACK_OOO);
    EXPECT_TRUE(b.flags & mark);
    EXPECT_FALSE(b.flags & rights);
    EXPECT_EQ(b.to_move(), opposite(side));
    EXPECT_EQ(b.half_move_clock, 1);
    EXPECT_TRUE(b.is_consistent()) << b.to_fen();
  }
}

TEST(BoardApply, CountLegalMoves) {
  // Sixteen pawn moves, a single and a double step for each of eight pawns, and four knight moves.
  EXPECT_EQ(count_legal_moves(start_position()), 20);
  EXPECT_EQ(count_legal_moves(fen(FOOLS_MATE_FEN)),
            0);                                                        // mate
  // Mate and stalemate both count 0, so a caller has to ask whether the king is in check to tell
  // them apart.
  EXPECT_EQ(count_legal_moves(fen(STALEMATE_FEN)), 0);  // stalemate
  EXPECT_EQ(count_legal_moves(fen(KIWIPETE_FEN)), 48);
}

// Takes every pseudo-legal move of the tree back again, legal or not, and
// checks that the board is the one before, byte for byte.
void walk_apply_unapply(Board& b, int depth, int& illegal) {
  // The list is made once, on entry. It stays valid through the loop only because each pass puts
  // the board back before the next move is tried.
  MoveList list(b);
  for (int i = 0; i < list.count; ++i) {
    const Board before = b;
    // Each move has an Undo of its own, so the deeper calls cannot overwrite what this level needs
    // for its own take-back.
    Undo u;
    bool legal = b.apply_with_undo(list[i], u);
    ASSERT_TRUE(b.is_consistent()) << before.to_fen() << " " << b.to_coordinate(list[i]);
    // Only legal moves are followed further, since after an illegal one the king could be
    // captured. A depth of 1 plays and takes back the last moves without going deeper.
    if (legal && depth > 1) walk_apply_unapply(b, depth - 1, illegal);
    // The count goes out through a reference because the ASSERT macros of googletest return
    // without a value and so need a void function.
    if (!legal) ++illegal;
    // Illegal moves are taken back too, as apply_with_undo leaves them on the board. For legal
    // ones this must come after the recursion, which has by then undone its own moves.
    b.unapply(list[i], u);
    ASSERT_TRUE(b.same_as(before)) << before.to_fen() << " " << b.to_coordinate(list[i]);
  }
}

TEST(BoardUnapply, RestoresEveryFieldOverATree) {
  // The positions are chosen for moves that are hard to take back. In the third, each queen covers
  // squares the other side's king crosses when castling. In the last, a pawn on E7 can promote by
  // a push or by taking the rook on F8.
  const struct { const char* fen; int depth; } cases[] = {
      {KIWIPETE_FEN, 3},
      {POSITION_4_FEN, 3},
      {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3},
      {EN_PASSANT_DISCOVERY_FEN, 4},
      {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4},
  };
  for (const auto& c : cases) {
    Board b = fen(c.fen);
    const Board start = b;
    int illegal = 0;
    walk_apply_unapply(b, c.depth, illegal);
    // Proves that the tree did contain illegal moves; without any, their take-back would have gone
    // untested.
    EXPECT_GT(illegal, 0) << c.fen;
    EXPECT_TRUE(b.same_as(start)) << c.fen;
  }
}

TEST(BoardUnapply, FullMoveNumber) {
  Board b = fen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 12");
  Undo u;
  Move m = generated(b, "e8d8");
  b.apply_with_undo(m, u);
  // A BLACK move raises the number from 12 to 13 and its take-back must lower it again. The WHITE
  // move further down must leave it at 12 both ways.
  EXPECT_EQ(b.full_move_number, 13);
  b.unapply(m, u);
  EXPECT_EQ(b.full_move_number, 12);
  // The assignment inside the call replaces b before the move is looked up, so the lines that
  // follow work on the new position with WHITE to move.
  Move w = generated(b = fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 12"), "e2e4");
  b.apply_with_undo(w, u);
  EXPECT_EQ(b.full_move_number, 12);
  b.unapply(w, u);
  EXPECT_EQ(b.full_move_number, 12);
  // A BLACK move from move number 0 comes back as 1.
  Board zero = fen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 0");
  Move z = generated(zero, "e8d8");
  zero.apply_with_undo(z, u);
  zero.unapply(z, u);
  EXPECT_EQ(zero.full_move_number, 1);
}

TEST(BoardUnapply, CastleTakenBackClearsMark) {
  // The clock starts at 4 rather than 0, so a take-back that merely resets it would be noticed.
  Board b = fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 4 9");
  const Board before = b;
  // Both castles use the same board, so the second also depends on the first having been taken
  // back completely.
  for (const char* move : {"e1g1", "e1c1"}) {
    Undo u;
    Move m = generated(b, move);
    ASSERT_TRUE(b.apply_with_undo(m, u));
    // Confirms that a mark was set, so the comparison after the take-back shows it being cleared
    // rather than never written.
    EXPECT_NE(b.flags & (CASTLED_WHITE_OO | CASTLED_WHITE_OOO), 0);
    b.unapply(m, u);
    EXPECT_TRUE(b.same_as(before)) << move;
  }
}

}  // namespace
