// Coordinate notation, SAN writing and reading, and the kind and colour names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/board.h"
#include "tests/unit/test_helpers.h"

namespace {


// The start position after the given coordinate moves, each of them legal.
Board after(const std::string& moves) {
  Board b = start_position();
  for (const std::string& m : tokenize(moves)) {
    // Each text is looked up in the position reached so far, so the order matters: in "e2e4 d7d5"
    // the second move is sought with Black to move. EXPECT_TRUE does not stop the loop, so a
    // refused move is reported by its text and the later ones are still tried.
    bool legal = b.apply(generated(b, m));
    EXPECT_TRUE(legal) << m;
  }
  return b;
}


// Looks the coordinate text up among the generated moves and writes that move as SAN. The move
// need not be legal: a king step onto an attacked square gets through and comes out as "Ke2
// <illegal>". Promotions are spelled with a capital letter, as in "e7e8Q", the form to_coordinate
// writes.
std::string san(const Board& b, const std::string& coordinate) {
  return b.to_san(generated(b, coordinate));
}

// ---- Coordinate notation ----------------------------------------------------

TEST(CoordinateWrite, Texts) {
  Board b = start_position();
  EXPECT_EQ(b.to_coordinate(generated(b, "e2e4")), "e2e4");
  // The hand-built moves from here on are not playable on the start position, so their texts have
  // to come from the move's own fields. Castling is written as the king's two-square step, the
  // captured rook of b2a1N leaves no trace, and only the promotion kind adds a fifth character.
  EXPECT_EQ(b.to_coordinate(Move(E1, G1, WHITE, KING, NULL_KIND, NULL_KIND, false)), "e1g1");
  EXPECT_EQ(b.to_coordinate(Move(E7, E8, WHITE, PAWN, NULL_KIND, QUEEN, false)), "e7e8Q");
  EXPECT_EQ(b.to_coordinate(Move(B2, A1, BLACK, PAWN, ROOK, KNIGHT, false)), "b2a1N");
  EXPECT_EQ(b.to_coordinate(Move(H8, A1, WHITE, QUEEN, NULL_KIND, NULL_KIND, false)), "h8a1");
}

TEST(CoordinateRead, StartPosition) {
  Board b = start_position();
  Move m = b.from_coordinate("e2e4");
  EXPECT_EQ(m.from, unsigned(E2));
  EXPECT_EQ(m.to, unsigned(E4));
  EXPECT_EQ(m.kind(), PAWN);
  EXPECT_EQ(m.color(), WHITE);
  EXPECT_EQ(m.capture(), NULL_KIND);
  EXPECT_EQ(m.promote(), NULL_KIND);
  EXPECT_FALSE(m.is_en_passant());
  Move n = b.from_coordinate("g1f3q");  // a fifth character after a piece move is not read
  EXPECT_EQ(n.kind(), KNIGHT);
  EXPECT_EQ(n.promote(), NULL_KIND);
  EXPECT_EQ(n.to, unsigned(F3));
  // With e3 empty there is no piece to take the kind from, so the reader returns a move of kind
  // NULL_KIND instead of throwing.
  EXPECT_EQ(b.from_coordinate("e3e4").kind(), NULL_KIND);
  // The captured kind comes from the pawn standing on d5. A diagonal pawn move onto an occupied
  // square is a plain capture, so the en passant flag stays off.
  Move c = after("e2e4 d7d5").from_coordinate("e4d5");
  EXPECT_EQ(c.capture(), PAWN);
  EXPECT_FALSE(c.is_en_passant());
  EXPECT_EQ(after("e2e4").from_coordinate("e7e5").color(), BLACK);
}

TEST(CoordinateRead, Promotions) {
  Board b = fen(PROMOTION_E7_FEN);
  // Either case of the letter must give the very move the generator lists as "e7e8Q".
  for (const char* text : {"e7e8q", "e7e8Q"}) {
    Move m = b.from_coordinate(text);
    EXPECT_EQ(m.promote(), QUEEN) << text;
    EXPECT_TRUE(m == generated(b, "e7e8Q"));
  }
  EXPECT_EQ(b.from_coordinate("e7e8n").promote(), KNIGHT);
  // A missing letter is not an error here: the move comes back with no promotion kind. The finder
  // tested in CoordinateFind is stricter and gives NULL_MOVE for the same text.
  EXPECT_EQ(b.from_coordinate("e7e8").promote(), NULL_KIND);
  try {
    b.from_coordinate("e7e8x");
    // Reached only when nothing was thrown. An unknown letter matters here because a pawn is
    // promoting; after a knight move the fifth character is ignored.
    ADD_FAILURE() << "e7e8x was read";
  } catch (const ErrorText& e) {
    EXPECT_EQ(e, "Failure in to_kind");
  }
}

TEST(CoordinateRead, EnPassantFlag) {
  // Black's last move f7f5 passes over f6, which makes e5f6 an en passant capture for the pawn on
  // e5.
  Board b = after("e2e4 d7d5 e4e5 f7f5");
  Move m = b.from_coordinate("e5f6");
  EXPECT_EQ(m.kind(), PAWN);
  EXPECT_TRUE(m.is_en_passant());
  // The target f6 is empty, so the move read from text carries no captured kind. The generator's
  // own en passant move does carry PAWN, as the EN_PASSANT_FEN row of CoordinateFind expects, so
  // the two differ in this field.
  EXPECT_EQ(m.capture(), NULL_KIND);
  EXPECT_TRUE(b.apply(m));
  // The captured pawn stood on f5, beside the target square. Finding f5 empty shows that apply
  // removes it on the strength of the flag, even with NULL_KIND as the capture.
  EXPECT_EQ(b.kind_at(F5), NULL_KIND);
  EXPECT_EQ(b.kind_at(F6), PAWN);
}

TEST(CoordinateRead, ShortOrBadTextGivesNoKind) {
  Board b = start_position();
  // The texts are too short, name files or ranks off the board, use capitals or swap file and
  // rank. The bytes of the last one are negative where plain char is signed, so a square computed
  // from them without a range check would fall far outside the board.
  for (const char* text : {"", "e", "e2", "e2e", "z2e4", "e9e4", "e2i4", "e2e0", "E2E4", "2e4e",
                           "e2-e4", "\xff\xfe\xfd\xfc"}) {
    Move m = b.from_coordinate(text);
    EXPECT_EQ(m.kind(), NULL_KIND) << '"' << text << '"';
    // Two results are allowed for a bad text: NULL_MOVE itself, written "<null>", or some other
    // move without a kind, written "<san?>".
    EXPECT_EQ(b.to_san(m), m == NULL_MOVE ? "<null>" : "<san?>");
    MoveList list(b);
    // A failed read must not equal a generated move, or a caller comparing it with the list would
    // play something the text never named.
    for (int i = 0; i < list.count; ++i) EXPECT_FALSE(list[i] == m);
  }
}

// The generated move a text names comes with the generator's fields; a text
// that names none gives NULL_MOVE and never throws.
TEST(CoordinateFind, GeneratedMoveOrNone) {
  const struct {
    const char* fen;
    const char* text;
    const char* found;  // its coordinate text; empty for NULL_MOVE
    // These fields are compared only when found is not empty; in the other rows they are fillers.
    Kind kind, capture, promote;
    bool en_passant;
  } cases[] = {
      {START_FEN, "e2e4", "e2e4", PAWN, NULL_KIND, NULL_KIND, false},
      {START_FEN, "g1f3", "g1f3", KNIGHT, NULL_KIND, NULL_KIND, false},
      {START_FEN, "g1f3q", "g1f3", KNIGHT, NULL_KIND, NULL_KIND, false},  // not read for a knight
      {START_FEN, "g1f3x", "g1f3", KNIGHT, NULL_KIND, NULL_KIND, false},
      {START_FEN, "e2e5", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {START_FEN, "e7e5", "", NULL_KIND, NULL_KIND, NULL_KIND, false},  // the other side's pawn
      {START_FEN, "e3e4", "", NULL_KIND, NULL_KIND, NULL_KIND, false},  // an empty square
      {START_FEN, "E2E4", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {START_FEN, "e2e", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {START_FEN, "", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {START_FEN, "e2e4+", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {START_FEN, "a2a3x", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {START_FEN, "a2a3q", "", NULL_KIND, NULL_KIND, NULL_KIND, false},  // no promotion there
      {PROMOTION_E7_FEN, "e7e8q", "e7e8Q", PAWN, NULL_KIND, QUEEN, false},
      {PROMOTION_E7_FEN, "e7e8Q", "e7e8Q", PAWN, NULL_KIND, QUEEN, false},
      {PROMOTION_E7_FEN, "e7e8n", "e7e8N", PAWN, NULL_KIND, KNIGHT, false},
      {PROMOTION_E7_FEN, "e7e8R", "e7e8R", PAWN, NULL_KIND, ROOK, false},
      {PROMOTION_E7_FEN, "e7e8", "", NULL_KIND, NULL_KIND, NULL_KIND, false},  // the letter is needed
      {PROMOTION_E7_FEN, "e7e8x", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {PROMOTION_E7_FEN, "e7e8k", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {PROMOTION_E7_FEN, "e7e8p", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {PINNED_KNIGHT_FEN, "e2c3", "e2c3", KNIGHT, NULL_KIND, NULL_KIND,
       false},  // pinned: generated, though illegal
      {EN_PASSANT_FEN, "d5e6", "d5e6", PAWN, PAWN, NULL_KIND, true},
      {EN_PASSANT_OWN_KNIGHT_FEN, "d5e6", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
      {EN_PASSANT_BLACK_KNIGHT_FEN, "d5e6", "d5e6", PAWN, KNIGHT, NULL_KIND, false},
      {CASTLING_FEN, "e1g1", "e1g1", KING, NULL_KIND, NULL_KIND, false},
      {CASTLING_FEN, "e1c1", "e1c1", KING, NULL_KIND, NULL_KIND, false},
      {CASTLING_BLACK_FEN, "e8c8", "e8c8", KING, NULL_KIND, NULL_KIND, false},
      {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", "e1g1", "", NULL_KIND, NULL_KIND, NULL_KIND, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " / " + c.text);
    const Board b = fen(c.fen);
    // If the call throws, EXPECT_NO_THROW records the failure and m keeps this value, so the
    // checks below still run on a defined move.
    Move m = NULL_MOVE;
    EXPECT_NO_THROW(m = b.find_coordinate_move(c.text));
    if (*c.found == '\0') {
      EXPECT_TRUE(m == NULL_MOVE) << b.to_coordinate(m);
      continue;
    }
    EXPECT_EQ(b.to_coordinate(m), c.found);
    EXPECT_EQ(m.color(), b.to_move());
    EXPECT_EQ(m.kind(), c.kind);
    EXPECT_EQ(m.capture(), c.capture);
    EXPECT_EQ(m.promote(), c.promote);
    EXPECT_EQ(m.is_en_passant(), c.en_passant);
  }
}

// ---- Writing SAN ----------------------------------------------------------------

TEST(SanWrite, SimpleMoves) {
  Board b = start_position();
  EXPECT_EQ(san(b, "e2e4"), "e4");
  EXPECT_EQ(san(b, "g1f3"), "Nf3");
  EXPECT_EQ(b.to_san(NULL_MOVE), "<null>");
  // This move has squares but no kind, so it is not NULL_MOVE and gets the other placeholder.
  EXPECT_EQ(b.to_san(b.from_coordinate("e3e4")), "<san?>");
  EXPECT_EQ(san(after("e2e4 d7d5"), "e4d5"), "exd5");
  // En passant is written like any pawn capture: with an "x" although f6 is empty, and without a
  // suffix.
  EXPECT_EQ(san(after("e2e4 d7d5 e4e5 f7f5"), "e5f6"), "exf6");
}

TEST(SanWrite, ChecksAndMates) {
  // The second and third rows play the same queen capture on f7. With the bishop on c4 guarding f7
  // the king cannot take back, so it is "#"; without the bishop the king can take the queen, so it
  // is only "+".
  const struct { const char* moves; const char* move; const char* text; } cases[] = {
      {"e2e4 f7f6 d2d4 g7g5", "d1h5", "Qh5#"},
      {"e2e4 e7e5 f1c4 b8c6 d1h5 g8f6", "h5f7", "Qxf7#"},
      {"e2e4 e7e5 d1h5 a7a6", "h5f7", "Qxf7+"},
      {"e2e4 e7e5 f1c4 a7a6", "c4f7", "Bxf7+"},
  };
  for (const auto& c : cases) EXPECT_EQ(san(after(c.moves), c.move), c.text) << c.moves;
  // Stalemate gets no sign.
  EXPECT_EQ(san(fen("7k/8/6K1/8/8/8/8/5Q2 w - - 0 1"), "f1f7"), "Qf7");
}

TEST(SanWrite, Disambiguation) {
  // The file is tried first, then the rank, then both. With queens on e4, h4 and h1 all reaching
  // e1, the e4 queen is alone on its file (Qee1), the h1 queen shares its file but not its rank
  // (Q1e1), and the h4 queen shares both (Qh4e1).
  const struct { const char* fen; const char* move; const char* text; } cases[] = {
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4e1"},
      {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "e4e1", "Qee1"},
      {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h1e1", "Q1e1"},
      {"4k3/8/8/5N2/8/8/8/r2NK3 w - - 0 1", "f5e3", "Nfe3"},  // the pinned d1 knight is a rival
      {"4k3/8/8/5N2/8/8/8/r2NK3 w - - 0 1", "d1e3", "Nde3 <illegal>"},
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1d2", "Nd2"},
  };
  for (const auto& c : cases) EXPECT_EQ(san(fen(c.fen), c.move), c.text) << c.fen << " " << c.move;
}

TEST(SanWrite, PawnsAndPromotions) {
  // A capturing pawn is named by its file alone. That is enough, because pawns of one colour that
  // can take on the same square stand on the two neighbouring files.
  const struct { const char* fen; const char* move; const char* text; } cases[] = {
      {"8/4P3/k7/8/8/8/8/7K w - - 0 1", "e7e8Q", "e8=Q"},
      {"8/4P3/k7/8/8/8/8/7K w - - 0 1", "e7e8N", "e8=N"},
      {"4r3/k2P4/8/8/8/8/8/7K w - - 0 1", "d7e8Q", "dxe8=Q"},
      {"3r1r2/k3P3/8/8/8/8/8/7K w - - 0 1", "e7f8R", "exf8=R"},  // never the origin square
      {"8/8/8/k7/8/2p1p3/3P4/7K w - - 0 1", "d2c3", "dxc3"},
      {"8/8/8/k7/8/2p1p3/3P4/7K w - - 0 1", "d2e3", "dxe3"},
  };
  for (const auto& c : cases) EXPECT_EQ(san(fen(c.fen), c.move), c.text) << c.fen << " " << c.move;
}

TEST(SanWrite, IllegalMovesAndCastles) {
  Board b = fen("4k3/8/8/8/8/8/r7/4K3 w - - 0 1");
  // The rook on a2 covers the whole second rank, so e2 is forbidden to the king while f1 is free.
  EXPECT_EQ(san(b, "e1e2"), "Ke2 <illegal>");
  EXPECT_EQ(san(b, "e1f1"), "Kf1");
  Board through = fen(CASTLING_F1_ATTACKED_FEN);
  // Castling across the attacked f1 gets no "<illegal>" mark, so a castling text without it does
  // not prove that apply will accept the move.
  EXPECT_EQ(san(through, "e1g1"), "O-O");
  EXPECT_EQ(san(through, "e1c1"), "O-O-O");
  EXPECT_EQ(san(fen(BLACK_CASTLING_ONLY_FEN), "e8c8"), "O-O-O");
}

// ---- Reading SAN ------------------------------------------------------------------

TEST(SanRead, AcceptedTexts) {
  const struct { const char* fen; const char* text; const char* move; } cases[] = {
      {START_FEN, "e4", "e2e4"},
      {START_FEN, "Nf3", "g1f3"},
      {START_FEN, "Nf3!!", "g1f3"},
      {START_FEN, "Nf3+", "g1f3"},
      {START_FEN, "e3", "e2e3"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd5", "e4d5"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "ed5", "e4d5"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "e4d5"},
      {PROMOTION_E7_FEN, "e8=Q", "e7e8Q"},
      {PROMOTION_E7_FEN, "e8=q", "e7e8Q"},
      {PROMOTION_E7_FEN, "e8=N+", "e7e8N"},
      {"k7/8/8/8/8/8/4p3/7K b - - 0 1", "e1=R", "e2e1R"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "bxa8=N", "b7a8N"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", "b1d2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nfd2", "f3d2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", "b1d2"},  // the first generated
      {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "N1d2", "b1d2"},
      {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "N3d2", "b3d2"},
      {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "Nb3d2", "b3d2"},
      {"4k3/8/8/5N2/8/8/8/r2NK3 w - - 0 1", "Ne3", "f5e3"},  // d1, generated first, is pinned
      {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qh4e1", "h4e1"},
      {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qee1", "e4e1"},
      {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Q1e1", "h1e1"},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "Qxf7#", "h5f7"},
      {CASTLING_FEN, "O-O+", "e1g1"},
      {CASTLING_FEN, "O-O-O", "e1c1"},
      {CASTLING_BLACK_FEN, "O-O", "e8g8"},
      {CASTLING_BLACK_FEN, "O-O-O#", "e8c8"},
      {CASTLING_F1_ATTACKED_FEN, "O-O", "e1g1"},  // generated, refused when applied
  };
  for (const auto& c : cases) {
    Board b = fen(c.fen);
    Move m = b.from_san(c.text);
    EXPECT_EQ(b.to_coordinate(m), c.move) << c.fen << " " << c.text;
    EXPECT_EQ(m.kind(), b.kind_at(m.from)) << c.text;
    EXPECT_EQ(m.color(), b.to_move()) << c.text;
  }
  Board castle = fen(CASTLING_FEN);
  EXPECT_TRUE(castle.from_san("O-O").is_castle_kingside());
  EXPECT_TRUE(castle.from_san("O-O-O").is_castle_queenside());
}

// A failing text writes its two report lines to standard error and throws.
void expect_san_failure(const Board& b, const std::string& text) {
  // Must exist before from_san runs, so that the report on standard error lands in it.
  OutputCapture capture;
  // Stays empty if from_san does not throw, which makes the comparison below fail instead of
  // passing silently.
  std::string error;
  try {
    b.from_san(text);
  } catch (const ErrorText& e) {
    error = e;
  }
  std::string report = capture.err();
  EXPECT_EQ(error, "from_san: failed parsing " + text) << b.to_fen() << " \"" << text << '"';
  EXPECT_EQ(report, "Error parsing a SAN string: " + text + "\n" + b.to_string() + "\n")
      << '"' << text << '"';
}

TEST(SanRead, FailuresReportAndThrow) {
  const struct { const char* fen; const char* text; } cases[] = {
      {START_FEN, "nf3"},
      {START_FEN, "Nf5"},
      {START_FEN, "Nxf3"},
      {START_FEN, ""},
      {START_FEN, "N"},
      {START_FEN, "N4"},
      {START_FEN, "Nf"},
      {START_FEN, "e5"},
      {START_FEN, "Ke2"},
      {START_FEN, "O-O"},  // no castle is generated here
      {START_FEN, "O-O-O"},
      {START_FEN, "Nf3=Q"},  // "=" only on a pawn's move to the last rank
      {START_FEN, "e4=Q"},
      {PROMOTION_E7_FEN, "e8="},
      {PROMOTION_E7_FEN, "e8"},  // a move to the last rank needs its piece
      {PROMOTION_E7_FEN, "e8+"},
      {PROMOTION_E7_FEN, "e7e8"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "bxa8"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8"},
      {"k7/8/8/8/8/8/4p3/7K b - - 0 1", "e1"},
      {PROMOTION_E7_FEN, "e8=K"},
      {PROMOTION_E7_FEN, "e8=P"},
      {"k7/8/8/8/8/8/4p3/7K b - - 0 1", "e8=Q"},
      {"4k3/8/8/8/8/8/8/r2NK3 w - - 0 1", "Ne3"},  // the only knight is pinned
      {START_FEN, "xe4"},  // "x" on a move that takes nothing
      {SHORT_CASTLE_BLOCKED_FEN, "O-O"},  // path blocked
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "O-O"},      // no right
  };
  for (const auto& c : cases) expect_san_failure(fen(c.fen), c.text);
}

TEST(SanRead, BadLettersRaiseToKindWithoutReport) {
  Board b = fen(PROMOTION_E7_FEN);
  // Z and X name no kind, so to_kind throws its own error before from_san gets to write a report.
  for (const char* text : {"Zf3", "e8=X", "Xe8"}) {
    OutputCapture capture;
    std::string error;
    try {
      b.from_san(text);
    } catch (const ErrorText& e) {
      error = e;
    }
    EXPECT_EQ(capture.err(), "") << text;
    EXPECT_EQ(error, "Failure in to_kind") << text;
  }
}

// Every legal move reads back from its own SAN text.
TEST(SanRoundTrip, WriterOutputReadsBack) {
  const char* const positions[] = {
      START_FEN,
      KIWIPETE_FEN,
      POSITION_4_FEN,
      POSITION_4_BLACK_FEN,
      POSITION_5_FEN,
      EN_PASSANT_DISCOVERY_FEN,
      "2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1",
      "1N3N2/8/8/1N3N2/8/8/8/K3k3 w - - 0 1",
  };
  for (const char* p : positions) {
    Board b = fen(p);
    MoveList list(b);
    for (int i = 0; i < list.count; ++i) {
      // Legality is tried on a copy, because both the writing and the reading below need the board
      // as it was before the move.
      Board copy = b;
      // The list also holds moves that leave the king attacked; apply refuses them, and they are
      // skipped since their text would carry the "<illegal>" mark.
      if (!copy.apply(list[i])) continue;
      std::string text = b.to_san(list[i]);
      EXPECT_EQ(text.find("<illegal>"), std::string::npos);
      Move back = b.from_san(text);
      EXPECT_TRUE(back == list[i]) << p << " " << text;
      EXPECT_EQ(back.kind(), list[i].kind()) << text;
    }
  }
}

// ---- Names --------------------------------------------------------------------------

TEST(Names, KindAndColor) {
  const struct { Kind k; const char* name; } kinds[] = {
      {PAWN, "PAWN"},     {ROOK, "ROOK"},   {KNIGHT, "KNIGHT"},       {BISHOP, "BISHOP"},
      {QUEEN, "QUEEN"},   {KING, "KING"},   {NULL_KIND, "NULL_KIND"}};
  for (const auto& c : kinds) {
    std::ostringstream os;
    os << c.k;
    EXPECT_EQ(os.str(), c.name);
  }
  // NULL_COLOR prints nothing at all, unlike NULL_KIND, which prints its name.
  const struct { Color c; const char* name; } colors[] = {
      {WHITE, "WHITE"}, {BLACK, "BLACK"}, {NULL_COLOR, ""}};
  for (const auto& c : colors) {
    std::ostringstream os;
    // The bar shows that the stream still works after the empty name: had printing the colour put
    // it in a failed state, the bar would be missing.
    os << c.c << "|";
    EXPECT_EQ(os.str(), std::string(c.name) + "|");
  }
}

}  // namespace
