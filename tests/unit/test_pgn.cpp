// The PGN reader on small files written for each case: tags, move text,
// results, parse errors with their reports and resynchronisation, and files
// cut off anywhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/pgn.h"
#include "tests/unit/test_helpers.h"

namespace {

// One read_game call and the reader state it left. The state is copied at once because the next
// read overwrites it. Tests index the list by game, so entry 0 is the first game in the text and
// the last entry is normally the empty read that found the end.
struct ReadResult {
  PgnGame game;
  int32_t state;
};

// Reads games until the reader says there are none left.  The cap turns a
// reader that never ends into a failure instead of a hang.
std::vector<ReadResult> read_all(const std::string& text) {
  // The file object is declared before the reader and stays in scope until after close, so the
  // path holds for the whole read.
  PgnFile file(text);
  PgnReader reader;
  reader.open(file.path.c_str());
  std::vector<ReadResult> out;
  for (int n = 0; n < 20; ++n) {
    PgnGame game = reader.read_game();
    // Pushed before the end test, so the closing read is in the list too: a text with one game
    // gives two entries, and an empty text gives one. If the cap stops the loop there are 20
    // entries and the size checks in the tests fail.
    out.push_back({game, reader.state});
    if (reader.state == PGN_NO_MORE_GAMES) break;
  }
  reader.close();
  return out;
}

std::string coordinates(const PgnGame& game) {
  // This board is never advanced. It only lends its to_coordinate, which also serves for games
  // begun from a FEN tag: the text "e8d7" comes out although the board here still has its pawn on
  // d7.
  Board b = start_position();
  std::string s;
  for (const Move& m : game.moves) s += (s.empty() ? "" : " ") + b.to_coordinate(m);
  return s;
}

std::string tag(const PgnGame& game, const std::string& name) {
  auto it = game.tags.find(name);
  return it == game.tags.end() ? "<none>" : it->second;
}

TEST(PgnReader, EmptyFilesHoldNoGame) {
  for (const char* text : {"", "  \n\t\r\n", "{just a comment}\n  {another { one}  ",
                           "{a comment cut off"}) {
    SCOPED_TRACE(text);
    auto games = read_all(text);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].state, PGN_NO_MORE_GAMES);
    EXPECT_TRUE(games[0].game.tags.empty());
    EXPECT_TRUE(games[0].game.moves.empty());
    EXPECT_EQ(games[0].game.result, PGN_NO_RESULT);
  }
}

// A path that does not open, and a directory, which opens but cannot be read.
TEST(PgnReader, ReaderWithoutFileEndsAtOnce) {
  for (const std::string& path : {std::string("/nonexistent/dir/none.pgn"), testing::TempDir()}) {
    SCOPED_TRACE(path);
    PgnReader reader;
    reader.open(path.c_str());
    EXPECT_EQ(reader.state, PGN_FILE_ERROR);
    EXPECT_EQ(reader.file, nullptr);
    PgnGame game = reader.read_game();
    EXPECT_EQ(reader.state, PGN_NO_MORE_GAMES);
    EXPECT_TRUE(game.tags.empty());
    EXPECT_TRUE(game.moves.empty());
    EXPECT_EQ(game.result, PGN_NO_RESULT);
  }
}

TEST(PgnReader, SampleMoveTextSkipsCommentsNumbersAndVariations) {
  // Move numbers stand directly against their moves here ("1.e4", "2...Nc6"), so a word can't be
  // split on blanks alone. The variations are nested: the first ')' closes only the inner one, and
  // skipping must go on to the second before 2...Nc6 counts as a game move.
  auto games = read_all(
      "[Event \"Sample\"]\n[White \"W\"]\n\n"
      "1.e4 e5 2.Nf3 {a comment} (2.Bc4 Nf6 (2...Bc5)) 2...Nc6 3.Bb5 a6 1-0\n");
  ASSERT_EQ(games.size(), 2u);
  const PgnGame& g = games[0].game;
  EXPECT_EQ(games[0].state, PGN_OK);
  EXPECT_EQ(coordinates(g), "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6");
  EXPECT_EQ(g.result, 0);
  EXPECT_EQ(tag(g, "Event"), "Sample");
  EXPECT_EQ(tag(g, "White"), "W");
  EXPECT_EQ(games[1].state, PGN_NO_MORE_GAMES);
}

// Uses the reader directly because read_all drops the board. Moves must carry piece, capture and
// colour, not just squares: index 2 is exd5, pawn takes pawn, and index 3 is the queen's recapture
// by Black. In the final FEN the clock is 1, since Qxd5 reset it and Nc3 added one.
TEST(PgnReader, MovesAreFullMovesAndBoardEndsAfterLastMove) {
  PgnFile file("1. e4 d5 2. exd5 Qxd5 3. Nc3 1/2-1/2\n");
  PgnReader reader;
  reader.open(file.path.c_str());
  PgnGame g = reader.read_game();
  ASSERT_EQ(g.moves.size(), 5u);
  EXPECT_EQ(g.result, -1);
  EXPECT_EQ(g.moves[2].kind(), PAWN);
  EXPECT_EQ(g.moves[2].capture(), PAWN);
  EXPECT_EQ(g.moves[3].kind(), QUEEN);
  EXPECT_EQ(g.moves[3].color(), BLACK);
  EXPECT_EQ(reader.board.to_fen(), "rnb1kbnr/ppp1pppp/8/3q4/8/2N5/PPPP1PPP/R1BQKBNR b KQkq - 1 3");
}

// The result is the winner's side, 0 for White and 1 for Black, with -1 for a draw. A word ended
// by the end of the file counts like one ended by a blank, and move text that stops without a
// result is still a good game, PGN_OK with PGN_NO_RESULT.
TEST(PgnReader, ResultWords) {
  struct Case {
    const char* text;
    int32_t result;
  } cases[] = {
      {"1. e4 1-0\n", 0},
      {"1. e4 0-1\n", 1},
      {"1. e4 1/2-1/2\n", -1},
      {"1. e4 1-0", 0},          // at the very end, no line end
      {"1. e4 e5", PGN_NO_RESULT},  // move text ends without a result
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto games = read_all(c.text);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].state, PGN_OK);
    EXPECT_EQ(games[0].game.result, c.result);
    EXPECT_EQ(games[1].state, PGN_NO_MORE_GAMES);
  }
}

// A ']' inside quotes doesn't close the tag, and a value without quotes is taken as it stands. The
// 0xff byte matters because in a signed char it equals the usual EOF value of -1, so a reader that
// compared chars would stop there.
TEST(PgnReader, TagValuesAreTrimmedAndTakenLiterallyInsideQuotes) {
  auto games = read_all(
      "[Event   \"Spaced\"   ]\n"
      "[Site \"  Inner blanks  \"]\n"
      "[Round \"x]y\"]\n"
      "[Blank \"   \"]\n"
      "[Plain value without quotes]\n"
      "[Annotator \"first\"]\n"
      "[Annotator \"second\"]\n"
      "[Byte \"\xff\"]\n"
      "[event \"lower\"]\n"
      "\n1. d4 1-0\n");
  ASSERT_GE(games.size(), 1u);
  const PgnGame& g = games[0].game;
  EXPECT_EQ(tag(g, "Event"), "Spaced");
  EXPECT_EQ(tag(g, "Site"), "Inner blanks");
  EXPECT_EQ(tag(g, "Round"), "x]y");
  // The blank after the name joins the three quoted ones; all blanks stay.
  EXPECT_EQ(tag(g, "Blank"), "    ");
  EXPECT_EQ(tag(g, "Plain"), "value without quotes");
  EXPECT_EQ(tag(g, "Annotator"), "second");
  EXPECT_EQ(tag(g, "Byte"), "\xff");
  EXPECT_EQ(tag(g, "event"), "lower");
  // Nine tags are written but Annotator appears twice and the later value replaces the first,
  // which leaves 8. "Event" and "event" count as two names, as case is kept.
  EXPECT_EQ(g.tags.size(), 8u);
}

// Kd7 can't be played from the normal start, where Black's own pawn stands on d7, so the moves
// parse only if the FEN tag was applied before the move text.
TEST(PgnReader, FenTagSetsTheStartingPosition) {
  auto games = read_all(
      "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 Kd7 2. e5 1-0\n");
  const PgnGame& g = games[0].game;
  EXPECT_EQ(games[0].state, PGN_OK);
  EXPECT_EQ(coordinates(g), "e2e4 e8d7 e4e5");
  EXPECT_EQ(g.result, 0);
}

// These signs stand as separate words, some built from the same characters as results and moves.
// They must neither add a move nor end the game before 0-1 is reached.
TEST(PgnReader, AnnotationWordsAreIgnored) {
  auto games = read_all("1. e4 ! e5 ? 2. Nf3 += Nc6 +/- 3. d4 -+ = =+ -/+ +- 0-1\n");
  EXPECT_EQ(games[0].state, PGN_OK);
  EXPECT_EQ(coordinates(games[0].game), "e2e4 e7e5 g1f3 b8c6 d2d4");
  EXPECT_EQ(games[0].game.result, 1);
}

// A fault keeps the moves before it, gives no result and is reported with the
// reader's prefix directly followed by the error text.
TEST(PgnReader, ParseErrorsAreReportedAndKeepEarlierMoves) {
  struct Case {
    const char* text;
    const char* moves;
    const char* report;  // the last line written to standard error
  } cases[] = {
      {"1. e4 e5 *\n", "e2e4 e7e5", "Parse error reading PGN:Bad result string: *\n"},
      {"1. e4 e5 2. 0-0 Nc6 1-0\n", "e2e4 e7e5",
       "Parse error reading PGN:Bad result string: 0-0\n"},
      {"1. e4 $1 e5 1-0\n", "e2e4", "Parse error reading PGN:from_san: failed parsing $1\n"},
      {"1. e4 ; a remark\n1-0\n", "e2e4", "Parse error reading PGN:from_san: failed parsing ;\n"},
      {"1. e4 Zf6 1-0\n", "e2e4", "Parse error reading PGN:Failure in to_kind\n"},
      {"[FEN \"5r1k/8/8/8/8/8/8/4K2R w K - 0 1\"]\n1. O-O 1-0\n", "",
       "Parse error reading PGN:Got bad move: O-O\n"},
      {"[FEN \"8/8/8/8/8/8/8/4K2X w - - 0 1\"]\n1. Kd2 1-0\n", "",
       "Parse error reading PGN:Failure in to_kind\n"},
      // A pawn onto the last rank needs its promotion piece.
      {"[FEN \"k7/4P3/8/8/8/8/8/K7 w - - 0 1\"]\n1. e8 Kb7 2. Kb1 Kc7 1-0\n", "",
       "Parse error reading PGN:from_san: failed parsing e8\n"},
      {"[FEN \"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n1. Kd2 Kd7 2. bxa8 Kc7 1-0\n",
       "e1d2 e8d7", "Parse error reading PGN:from_san: failed parsing bxa8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OutputCapture capture;
    auto games = read_all(c.text);
    std::string err = capture.err();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].state, PGN_PARSE_ERROR);
    EXPECT_EQ(coordinates(games[0].game), c.moves);
    EXPECT_EQ(games[0].game.result, PGN_NO_RESULT);
    ASSERT_GE(err.size(), strlen(c.report));
    EXPECT_EQ(err.substr(err.size() - strlen(c.report)), c.report);
    EXPECT_EQ(games[1].state, PGN_NO_MORE_GAMES);
  }
}

TEST(PgnReader, SanFailureReportsTheWordAndTheBoardFirst) {
  OutputCapture capture;
  auto games = read_all("1. e4 $1\n");
  std::string err = capture.err();
  // The board in the report is the one reached when the bad word was met, so the expected text is
  // built after playing e4, not from the start position.
  Board after_e4 = start_position();
  after_e4.apply(after_e4.from_san("e4"));
  EXPECT_EQ(err, "Error parsing a SAN string: $1\n" + after_e4.to_string() +
                     "\nParse error reading PGN:from_san: failed parsing $1\n");
}

// The faulty game keeps its own tags and costs only itself. Skipping stops at the '[' of the next
// tag section, so game B is read whole, with its own result.
TEST(PgnReader, ResynchronisesAtTheNextBracket) {
  OutputCapture capture;
  auto games = read_all(
      "[Event \"A\"]\n\n1. e4 e5 *\n\n"
      "[Event \"B\"]\n\n1. d4 d5 0-1\n");
  std::string err = capture.err();
  EXPECT_EQ(err, "Parse error reading PGN:Bad result string: *\n");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].state, PGN_PARSE_ERROR);
  EXPECT_EQ(tag(games[0].game, "Event"), "A");
  EXPECT_EQ(games[1].state, PGN_OK);
  EXPECT_EQ(tag(games[1].game, "Event"), "B");
  EXPECT_EQ(coordinates(games[1].game), "d2d4 d7d5");
  EXPECT_EQ(games[1].game.result, 1);
  EXPECT_EQ(games[2].state, PGN_NO_MORE_GAMES);
}

// After a fault the first '[' starts the next tag section, even one inside a
// comment of the broken game; what follows it is read as tags.
TEST(PgnReader, ResynchronisationTakesAnyBracket) {
  OutputCapture capture;
  // Ke7 fails because Black's pawn is still on e7. The skip then stops at "[note}", so the name
  // runs to the blank, "note}", and the value runs on to the ']' after "B", losing the quotes on
  // the way. Event is therefore part of that value and not a tag, which is why only one tag is
  // expected.
  auto games = read_all(
      "1. e4 Ke7 {see [note} e5 1-0\n\n"
      "[Event \"B\"]\n\n1. d4 d5 0-1\n");
  capture.finish();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].state, PGN_PARSE_ERROR);
  EXPECT_EQ(coordinates(games[0].game), "e2e4");
  const PgnGame& g = games[1].game;
  EXPECT_EQ(games[1].state, PGN_OK);
  EXPECT_EQ(g.tags.size(), 1u);
  EXPECT_EQ(tag(g, "note}"), "e5 1-0\n\n[Event B");
  EXPECT_EQ(coordinates(g), "d2d4 d7d5");
}

// With no '[' left, the skip runs to the end of the file. The "2. Nf3" after the fault must not
// come back as a second game.
TEST(PgnReader, ParseErrorWithNoBracketLeftEndsTheFile) {
  OutputCapture capture;
  auto games = read_all("1. e4 e5 * 2. Nf3 {more} 1-0\n");
  capture.finish();
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].state, PGN_PARSE_ERROR);
  EXPECT_EQ(games[1].state, PGN_NO_MORE_GAMES);
  EXPECT_TRUE(games[1].game.moves.empty());
}

// What was read before the cut decides the state. With a tag but no move it is PGN_FILE_ERROR, and
// a tag cut in its name or value isn't stored, so the count stays 1. Once a move has been read the
// game is PGN_OK without a result. In each row the following read must report the end.
TEST(PgnReader, CutOffFilesEndWithoutLooping) {
  struct Case {
    const char* text;
    int32_t state;
    size_t tags;
    const char* moves;
  } cases[] = {
      {"[Event \"A\"]\n[Site ab", PGN_FILE_ERROR, 1, ""},    // in a tag value
      {"[Event \"A\"]\n[Site \"ab", PGN_FILE_ERROR, 1, ""},  // in a quoted value
      {"[Event \"A\"]\n[Si", PGN_FILE_ERROR, 1, ""},         // in a tag name
      {"[Event \"A\"]\n[", PGN_FILE_ERROR, 1, ""},
      {"[Event \"A\"]\n\n", PGN_FILE_ERROR, 1, ""},          // right after the tags
      {"[Event \"A\"]\n{cut", PGN_FILE_ERROR, 1, ""},
      {"1. e4 (1. d4 (1. c4", PGN_OK, 0, "e2e4"},            // in a variation
      {"1. e4 e5 2", PGN_OK, 0, "e2e4 e7e5"},                // in a move number
      {"1. e4 e5 2..", PGN_OK, 0, "e2e4 e7e5"},
      {"1. e4 {cut", PGN_OK, 0, "e2e4"},                     // in a comment
      {"1. e4 e5 1", PGN_OK, 0, "e2e4 e7e5"},                // a lone digit is a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto games = read_all(c.text);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].state, c.state);
    EXPECT_EQ(games[0].game.tags.size(), c.tags);
    EXPECT_EQ(coordinates(games[0].game), c.moves);
    EXPECT_EQ(games[0].game.result, PGN_NO_RESULT);
    EXPECT_EQ(games[1].state, PGN_NO_MORE_GAMES);
  }
}

}  // namespace
