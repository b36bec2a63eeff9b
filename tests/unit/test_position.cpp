// The position and perft commands run on the session's game board: their
// exact report formats, the streams they use, and what APPLY changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "core/board.h"
#include "frontend/position.h"
#include "frontend/session.h"
#include "tests/unit/test_helpers.h"

namespace {

// What one command writes to standard output when given no arguments.
std::string output_of(int (*command)(const TokenList&)) {
  // The capture has to exist before the command runs. Text sent to standard error isn't returned,
  // so a command that writes only there gives an empty string.
  OutputCapture capture;
  command({});
  return capture.out();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the line ends, and a final newline adds no empty entry: "a\nb\n" gives two
  // lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The timing column of a perft line: two places before the point (the first
// may be blank), two after, then " seconds".
bool is_seconds_field(const std::string& s) {
  // Five characters of number and eight of " seconds" make 13, as in " 0.01 seconds". The size is
  // tested first so that the indexing stays in range. A time of 100 seconds or more is a character
  // too long and doesn't match.
  return s.size() == 13 && (s[0] == ' ' || is_digit(s[0])) && is_digit(s[1]) && s[2] == '.' &&
         is_digit(s[3]) && is_digit(s[4]) && s.compare(5, 8, " seconds") == 0;
}

struct PositionCommands : testing::Test {
  // The commands work on the global game_board, so each test starts by putting it back.
  // engine_running isn't reset here; the tests that depend on it set it themselves.
  void SetUp() override { game_board = start_position(); }
};

TEST_F(PositionCommands, BitboardGridRunsFromRankEightDown) {
  // A1 and H8 change places when the grid is turned half round, so they can't show that mistake
  // alone. E4 does, as it would land on d5.
  Bitboard b = (Bitboard(1) << A1) | (Bitboard(1) << H8) | (Bitboard(1) << E4);
  OutputCapture o;
  print_bitboard(b);
  EXPECT_EQ(o.out(), "");
  EXPECT_EQ(o.err(),
            ". . . . . . . X \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            ". . . . X . . . \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            "X . . . . . . . \n"
            "\n");
}

// White is to move at the start, so the attacks shown are Black's and fill rank 6, the third row.
// Ranks 7 and 8 stay empty although Black's pieces guard each other there: squares held by the
// side's own men are left out.
TEST_F(PositionCommands, AttacksShowsTheSideThatHasJustMoved) {
  OutputCapture o;
  attacks_command({});
  std::string empty = ". . . . . . . . \n", full = "X X X X X X X X \n";
  EXPECT_EQ(o.out(), "");
  EXPECT_EQ(o.err(), empty + empty + full + empty + empty + empty + empty + empty + "\n");
}

TEST_F(PositionCommands, PerftWritesOneLinePerDepth) {
  OutputCapture o;
  perft_command({"3"});
  auto lines = lines_of(o.out());
  ASSERT_EQ(lines.size(), 3u);
  // Counts are right-aligned in nine columns, so the blanks are part of the expected text. The
  // time differs from run to run, and only its shape is checked.
  const char* counts[] = {"       20", "      400", "     8902"};
  for (int d = 0; d < 3; ++d) {
    std::string head = "perft (" + std::to_string(d + 1) + ") = " + counts[d] + ", ";
    EXPECT_EQ(lines[d].substr(0, head.size()), head);
    EXPECT_TRUE(is_seconds_field(lines[d].substr(head.size()))) << lines[d];
  }
  EXPECT_EQ(o.err(), "");
  EXPECT_EQ(game_board.to_fen(), start_position().to_fen());
}

TEST_F(PositionCommands, PerftAndDivideWithoutAPositiveDepthDoNothing) {
  // A missing, zero, negative or non-numeric depth is treated alike. Both commands run under one
  // capture, so the two empty checks cover them together.
  for (TokenList args : {TokenList{}, TokenList{"0"}, TokenList{"-2"}, TokenList{"abc"}}) {
    SCOPED_TRACE(args.empty() ? "<none>" : args[0]);
    OutputCapture o;
    perft_command(args);
    divide_command(args);
    EXPECT_EQ(o.out(), "");
    EXPECT_EQ(o.err(), "");
  }
}

TEST_F(PositionCommands, DivideReportsOnStandardError) {
  OutputCapture o;
  divide_command({"2"});
  EXPECT_EQ(o.out(), "");
  auto lines = lines_of(o.err());
  // One line for each of the 20 first moves, each with its 20 replies, 400 nodes in all.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "a2a3 20");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "g1f3 20"), lines.end());
}

TEST_F(PositionCommands, MovesListsPseudoLegalMovesInSan) {
  OutputCapture o;
  print_moves({});
  auto lines = lines_of(o.out());
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "a3");
  EXPECT_EQ(lines.back(), "Nh3");
  EXPECT_EQ(o.out().find("<illegal>"), std::string::npos);

  // White in check from the rook on a1: only the two king steps off the rank answer it.
  game_board = from_fen_string("4k3/8/8/8/8/8/3P4/r3K3 w - - 0 1", false);
  lines = lines_of(output_of(print_moves));
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Kd1 <illegal>", "Ke2", "Kf1 <illegal>", "Kf2",
                                             "d3 <illegal>", "d4 <illegal>"}));
}

TEST_F(PositionCommands, FenDisplayHashAndEvalReports) {
  EXPECT_EQ(output_of(print_fen),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n");
  EXPECT_EQ(output_of(display_board), game_board.to_string() + "\n");
  EXPECT_EQ(output_of(print_hash), std::to_string(game_board.compute_hash()) + "\n");
  EXPECT_EQ(output_of(print_eval), "10\n");
  // Kept to the end because it changes game_board, while the checks above expect White to move.
  // The two sides mirror each other, and the printed score must be the same with Black to move.
  game_board.set_to_move(BLACK);
  EXPECT_EQ(output_of(print_eval), "10\n");
}

TEST_F(PositionCommands, ApplyPlaysOnlyGeneratedMovesOfTheSideToMove) {
  const std::string start = start_position().to_fen();
  // A null fen means the start position. The fifth character must be a kind letter if present:
  // "g1f3q" is played with the needless letter ignored, while "e2e4+" is refused. A promotion
  // can't do without it.
  struct Case {
    const char* fen;
    const char* text;
    std::string after;  // empty: the board stays as it was
  } cases[] = {
      {nullptr, "e2e4", AFTER_E4_FEN},
      {nullptr, "g1f3q", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1"},
      {nullptr, "e3e4", ""},
      {nullptr, "e2", ""},
      {nullptr, "e7e5", ""},  // a black pawn while white is to move
      {nullptr, "e2e5", ""},
      {nullptr, "E2E4", ""},
      {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8n", "N6k/8/8/8/8/8/8/K7 b - - 0 1"},
      {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8", ""},  // a promotion needs its letter
      {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8x", ""},  // and a kind letter
      {nullptr, "e2e4+", ""},
      // Into check: generated, so it is played and stays played.
      {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1f1", "4k3/8/8/8/8/8/8/r4K2 b - - 1 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    game_board = c.fen ? from_fen_string(c.fen, false) : start_position();
    const std::string before = game_board.to_fen();
    // Set again for each case because apply_command clears it. The check below shows that it is
    // cleared even when the move is refused, and a refusal also writes nothing.
    engine_running = true;
    OutputCapture o;
    apply_command({c.text});
    EXPECT_EQ(o.out() + o.err(), "");
    EXPECT_FALSE(engine_running);
    EXPECT_EQ(game_board.to_fen(), c.after.empty() ? before : c.after);
    EXPECT_TRUE(game_board.is_consistent());
  }
}

// Without an argument the command must return before it touches engine_running, unlike a refused
// move, which still clears it.
TEST_F(PositionCommands, ApplyWithoutAMoveLeavesTheSessionAlone) {
  engine_running = true;
  apply_command({});
  EXPECT_TRUE(engine_running);
  EXPECT_EQ(game_board.to_fen(), start_position().to_fen());
  // The flag is global and SetUp leaves it alone, so it is cleared here to keep it from reaching
  // later tests.
  engine_running = false;
}

}  // namespace
