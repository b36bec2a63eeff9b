// The move commands through the dispatcher (a text that names no legal move
// is refused and leaves the session as it was; a legal one is played and
// recorded for repetitions) and the game-end test of the engine's turn.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "engine/search.h"
#include "frontend/commands.h"
#include "frontend/session.h"
#include "tests/unit/test_helpers.h"

namespace {

// Puts the shared globals (board, repetition table, engine colour and running flag) into a known
// state, sends one command or one engine turn through the program, and then compares the printed
// text and those same globals. The text passes through dispatch_command under an OutputCapture,
// and what reached stdout comes back as a string, so an empty result means nothing was printed
// there. The globals outlive a test, so the fixture sets them before each one and puts back a
// start position with a stopped engine afterwards.
std::string run(const std::string& line) {
  OutputCapture capture;
  dispatch_command(line.c_str());
  return capture.out();
}

struct MoveCommands : testing::Test {
  void SetUp() override {
    global_search.rt.clear();
    // Both values are the opposite of what TearDown leaves, so a command that changed either one
    // shows up in the checks.
    engine_color = WHITE;
    engine_running = true;
  }
  void TearDown() override {
    game_board = start_position();
    global_search.clear();
    engine_color = BLACK;
    engine_running = false;
  }
};

TEST_F(MoveCommands, TextsThatNameNoLegalMoveAreRefused) {
  const struct { const char* fen; const char* text; } cases[] = {
      {START_FEN, "a2a3x"},
      {START_FEN, "e2e4+"},
      {START_FEN, "e2e5"},
      {START_FEN, "e7e5"},
      {START_FEN, "e2"},
      {START_FEN, "E2E4"},
      {PROMOTION_E7_FEN, "e7e8x"},
      {PROMOTION_E7_FEN, "e7e8"},
      {PINNED_KNIGHT_FEN, "e2c3"},  // pinned
      {SHORT_CASTLE_THROUGH_CHECK_FEN, "e1g1"},  // through check
      {EN_PASSANT_OWN_KNIGHT_FEN, "d5e6"},  // own knight on the e.p. square
      {EN_PASSANT_LAST_RANK_FEN, "d7e8Q"},  // e.p. square on the last rank
  };
  for (const auto& c : cases) {
    for (const char* command : {"move", "usermove"}) {
      const std::string line = std::string(command) + " " + c.text;
      SCOPED_TRACE(std::string(c.fen) + " / " + line);
      game_board = from_fen_string(c.fen, false);
      // The table is not cleared between cases, so the copy to compare with is taken after this
      // push. With the position on record, a refusal that dropped an entry would be noticed as
      // well as one that added one.
      global_search.rt_push(game_board);
      const Board before = game_board;
      const RepetitionTable rt_before = global_search.rt;
      EXPECT_EQ(run(line), std::string("Illegal move: ") + c.text + "\n");
      EXPECT_TRUE(game_board.same_as(before));
      EXPECT_TRUE(game_board.is_consistent());
      EXPECT_TRUE(global_search.rt == rt_before);
      EXPECT_EQ(engine_color, WHITE);
      EXPECT_TRUE(engine_running);
    }
  }
}

TEST_F(MoveCommands, LegalMoveIsPlayedAndRecorded) {
  const struct { const char* fen; const char* text; const char* after; } cases[] = {
      {START_FEN, "e2e4", AFTER_E4_FEN},
      {PROMOTION_E7_FEN, "e7e8n", "k3N3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {EN_PASSANT_FEN, "d5e6", "4k3/8/4P3/8/8/8/8/4K3 b - - 0 1"},
      {CASTLING_BLACK_FEN, "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " / " + c.text);
    global_search.rt.clear();
    game_board = from_fen_string(c.fen, false);
    EXPECT_EQ(run(std::string("usermove ") + c.text), "");
    EXPECT_EQ(game_board.to_fen(), c.after);
    EXPECT_TRUE(game_board.is_consistent());
    // Size 1 means only the position after the move is recorded, not the one before it. The check
    // is an ASSERT because begin() of an empty table must not be dereferenced.
    ASSERT_EQ(global_search.rt.size(), 1u);
    EXPECT_EQ(global_search.rt.begin()->first, game_board.hash);
    EXPECT_EQ(engine_color, WHITE);
    EXPECT_TRUE(engine_running);
  }
}

// The engine leaves a finished game alone and announces the end its own move
// brings.
TEST_F(MoveCommands, EngineStepOnlyInAGameInProgress) {
  const struct {
    const char* fen;
    int repeats;  // times the position is recorded
    GameStatus status;
    const char* tail;  // end of the output after the move; nullptr: no move
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 100 80", 0, GAME_DRAW, nullptr},
      // Mated with the clock at 100: the mate stands; stalemate is still a draw.
      {"R6k/8/6K1/8/8/8/8/8 b - - 100 80", 0, GAME_WIN_WHITE, nullptr},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 100 80", 0, GAME_DRAW, nullptr},
      {"7k/8/6K1/8/8/8/8/R7 w - - 99 80", 0, GAME_IN_PROGRESS, "1-0 {White mates}\n"},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", 0, GAME_IN_PROGRESS, "1/2-1/2 {Draw}\n"},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 120 80", 0, GAME_IN_PROGRESS, ""},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 80", 3, GAME_DRAW, nullptr},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 80", 2, GAME_IN_PROGRESS, ""},
      {STALEMATE_FEN, 0, GAME_DRAW, nullptr},
      {FOOLS_MATE_FEN, 0, GAME_WIN_BLACK,
       nullptr},
      {"6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", 0, GAME_IN_PROGRESS, ""},
      {MATE_IN_ONE_FEN, 0, GAME_IN_PROGRESS, "1-0 {White mates}\n"},
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 0, GAME_IN_PROGRESS, "0-1 {Black mates}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    global_search.rt.clear();
    global_search.set_fixed_time(60000);
    global_search.set_fixed_depth(3);
    game_board = from_fen_string(c.fen, false);
    for (int i = 0; i < c.repeats; ++i) global_search.rt_push(game_board);
    EXPECT_EQ(game_status(), c.status);
    const Board before = game_board;
    engine_color = game_board.to_move();
    engine_running = true;
    OutputCapture capture;
    engine_step();
    const std::string out = capture.out();
    if (!c.tail) {
      EXPECT_EQ(out, "");
      EXPECT_TRUE(game_board.same_as(before));
      EXPECT_TRUE(engine_running);
      continue;
    }
    const std::string tail = c.tail;
    const size_t at = out.rfind("move ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(out.find('\n', at) + 1), tail);
    EXPECT_FALSE(game_board.same_as(before));
    EXPECT_EQ(engine_running, tail.empty());
  }
}

// At the console PLAYOTHER swaps the sides and leaves the engine as it was;
// under a GUI it puts the engine on the side not to move and sets it running.
TEST_F(MoveCommands, PlayOtherAtTheConsoleAndUnderAGui) {
  const struct {
    bool xboard;
    const char* fen;
    int32_t color_before;
    bool running_before;
    int32_t color_after;
    bool running_after;
  } cases[] = {
      {false, START_FEN, BLACK, false, WHITE, false},
      {false, START_FEN, WHITE, true, BLACK, true},
      {false, AFTER_E4_FEN, BLACK, false, WHITE, false},
      {true, AFTER_E4_FEN, BLACK, false, WHITE, true},  // black to move: engine white
      {true, AFTER_E4_FEN, WHITE, false, WHITE, true},
      {true, START_FEN, BLACK, false, BLACK, true},     // white to move: engine black
      {true, START_FEN, WHITE, true, BLACK, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xboard ? "xboard " : "console ") + c.fen);
    xboard_input = c.xboard;
    game_board = from_fen_string(c.fen, false);
    const Board before = game_board;
    engine_color = c.color_before;
    engine_running = c.running_before;
    EXPECT_EQ(run("playother"), "");
    EXPECT_EQ(engine_color, c.color_after);
    EXPECT_EQ(engine_running, c.running_after);
    EXPECT_TRUE(game_board.same_as(before));
  }
  xboard_input = false;
}

// The GUI sequence: after force, a move and playother, the engine is
// running and on move once the user's next move is in.
TEST_F(MoveCommands, PlayOtherUnderAGuiHandsTheEngineTheNextTurn) {
  xboard_input = true;
  for (const char* line : {"new", "force", "usermove e2e4", "playother", "usermove e7e5"})
    run(line);
  xboard_input = false;
  EXPECT_TRUE(engine_running);
  EXPECT_EQ(engine_color, WHITE);
  EXPECT_EQ(game_board.to_move(), WHITE);
  EXPECT_EQ(game_status(), GAME_IN_PROGRESS);
}

}  // namespace
