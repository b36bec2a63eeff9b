// The search record, time control, thinking output and statistics, the node
// and quiescence searches and iterative deepening.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "engine/eval.h"
#include "engine/search.h"
#include "frontend/session.h"
#include "tests/unit/test_helpers.h"

namespace {

// White to move. The move-choice and null-move tests look up a2a3, c4d5 and e3e4 in this position
// by name, so a changed position must still offer those moves.
const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
// Black to move, in check from the rook on a8 and shut in by its own pawns on f7, g7 and h7. It
// serves as the position with no legal move whose score is a mate, where the stalemate position
// scores 0.
const char* const BACK_RANK_MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
// So many captures that one quiescence search takes seconds.
const char* const CROWDED = "k7/8/q7/qqqqqqqq/QQQQQQQQ/Q7/8/7K w - - 0 1";

// getline drops the newline, so a blank line comes back as an empty string, which thinking_lines
// uses as its end mark. A newline at the end of the text adds no extra element.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The thinking lines: after the FEN line and the header, up to the empty
// line that opens the statistics.
std::vector<std::string> thinking_lines(const std::string& output) {
  const std::vector<std::string> all = lines_of(output);
  std::vector<std::string> out;
  // Starting at 2 skips the FEN line and the header. Output with fewer than three lines, or with a
  // blank third line, gives an empty result, which callers read as "no iteration was reported".
  for (size_t i = 2; i < all.size() && !all[i].empty(); ++i) out.push_back(all[i]);
  return out;
}

// A listed move may still leave the king in check, so being in the list is not enough: apply has
// the last word. It runs on a copy because it changes the board. NULL_MOVE fails here when it is
// not in the list, so callers also catch a search that returned no move.
bool is_legal(const Board& b, const Move& m) {
  MoveList list(b);
  for (int i = 0; i < list.count; ++i) {
    if (list[i] != m) continue;
    Board copy = b;
    return copy.apply(list[i]);
  }
  return false;
}


// -1 stands for "unset" in these fields. Both a new record and a cleared one have to pass this
// check.
void expect_default_time_control(const TimeControl& tc) {
  EXPECT_EQ(tc.mode, EXACT);
  EXPECT_EQ(tc.moves_ptc, -1);
  EXPECT_EQ(tc.time_ptc, -1);
  EXPECT_EQ(tc.increment, -1);
  EXPECT_EQ(tc.fixed_time, -1);
  EXPECT_EQ(tc.fixed_depth, -1);
  EXPECT_EQ(tc.time_remaining, -1);
  EXPECT_EQ(tc.moves_remaining, -1);
}

// Taking the object by reference keeps an array's full type, so sizeof covers the whole table and
// not just a pointer. The comparison is byte by byte, so padding inside the elements has to be
// zero too.
template <typename T>
bool all_zero(const T& object) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&object);
  for (size_t i = 0; i < sizeof object; ++i)
    if (p[i] != 0) return false;
  return true;
}

// The tests work on the one global search record and also change the global output style and game
// board. The two saved members are initialised when the fixture is built, before SetUp runs, so
// they hold the values from before the test, and TearDown puts them back. Clearing at both ends
// keeps table entries, history and killers from leaking between tests.
struct SearchTest : testing::Test {
  Search& s = global_search;
  int32_t saved_style = output_style;
  Board saved_game = game_board;
  void SetUp() override {
    s.clear();
    output_style = 0;
  }
  void TearDown() override {
    output_style = saved_style;
    game_board = saved_game;
    s.clear();
  }

  // What one fixed-depth search gave: score is the return value of run, move is the first move of
  // pv or NULL_MOVE when pv is empty, and thinking is the part of output that holds the
  // per-iteration lines.
  struct Outcome {
    Move move;
    int16_t score;
    MoveList pv;
    std::string output;
    std::vector<std::string> thinking;
  };
  // A search from a cleared state to a fixed depth, as BENCH runs it.
  Outcome search_to_depth(const std::string& fen, int depth) {
    s.clear();
    // This must follow clear, which resets the time control to its unset values; with those the
    // deadline would already be past. 0x100000 ms is about 17 minutes, so the depth ends the
    // search and the result does not hang on the speed of the machine.
    s.set_fixed_time(0x100000);
    const Board b = from_fen_string(fen, false);
    Outcome o;
    {
      OutputCapture capture;
      o.score = s.run(b, depth, o.pv);
      o.output = capture.out();
    }
    o.move = o.pv.count > 0 ? o.pv[0] : NULL_MOVE;
    o.thinking = thinking_lines(o.output);
    return o;
  }
};

// ---- State ----------------------------------------------------------------

TEST(SearchState, NewRecordIsEmpty) {
  // A record of its own, not global_search, so the values checked come from construction and not
  // from an earlier clear.
  std::unique_ptr<Search> s(new Search);
  EXPECT_EQ(s->tt_size, 0x400000u);
  expect_default_time_control(s->time_control);
  bool table_empty = true;
  // The loop stops at the first used slot and reports once, instead of making an assertion for
  // each of the 4194304 slots.
  for (uint64_t i = 0; i < s->tt_size && table_empty; ++i)
    table_empty = s->tt[i].key == 0 && s->tt[i].bound == BOUND_NONE;
  EXPECT_TRUE(table_empty);
  // The counters are unsigned, so a sum of zero means that each term is zero; the sums further
  // down rely on the same thing.
  EXPECT_EQ(s->tt_hits + s->tt_misses + s->tt_stores + s->tt_collisions, 0u);
  EXPECT_TRUE(s->rt.empty());
  EXPECT_EQ(s->deadline, 0u);
  EXPECT_EQ(s->stopped, 0);
  EXPECT_EQ(s->verbose, 1);
  EXPECT_EQ(s->nodes + s->qnodes, 0u);
  EXPECT_TRUE(all_zero(s->stats));
  EXPECT_TRUE(all_zero(s->history));
  EXPECT_TRUE(all_zero(s->mate_history));
  EXPECT_EQ(s->history_max + s->mate_history_max, 0u);
  EXPECT_TRUE(all_zero(s->killers));
  EXPECT_TRUE(all_zero(s->killers2));
  EXPECT_TRUE(all_zero(s->mate_killers));
}

// The first clear of a new record skips the table (it is still as allocated);
// a table that a search or a later write has used must still be wiped.
bool table_is_zero(const Search& s) {
  for (uint64_t i = 0; i < s.tt_size; ++i)
    if (s.tt[i].key != 0 || s.tt[i].bound != BOUND_NONE || s.tt[i].depth != 0) return false;
  return true;
}

TEST(SearchState, ClearWipesAUsedTable) {
  const Board b = start_position();
  std::unique_ptr<Search> searched(new Search);
  searched->set_fixed_time(0x100000);
  searched->set_fixed_depth(3);
  searched->verbose = 0;
  {
    // The capture stays although verbose is 0, so whatever the search still prints is kept out of
    // the test's own output.
    OutputCapture out;
    searched->find_move(b, 3);
  }
  // Without this the wipe below would prove nothing: a search that stored no entry would leave a
  // zero table anyway.
  ASSERT_FALSE(table_is_zero(*searched));
  searched->clear();
  EXPECT_TRUE(table_is_zero(*searched));

  // The second way to use a table: no search runs, the entry is written straight into the slot.
  // The first clear meets an untouched table, and the second one must still notice the write and
  // wipe it.
  std::unique_ptr<Search> written(new Search);
  written->clear();
  written->tt[written->tt_index(b.hash)] = TTEntry{b.hash, NULL_MOVE, 5, 2, BOUND_LOWER, {}};
  written->clear();
  EXPECT_TRUE(table_is_zero(*written));
}

TEST_F(SearchTest, FixedDepthThenFixedTime) {
  // The initialiser order is mode, moves_ptc, time_ptc, increment, fixed_time, fixed_depth,
  // time_remaining, moves_remaining. Every field gets a value that differs from what is expected
  // later or is set again, so a field that is left over shows up.
  s.time_control = {CONVENTIONAL, 40, 300000, 5, -1, -1, 250000, 12};
  s.set_fixed_depth(8);
  s.set_fixed_time(5000);
  const TimeControl& tc = s.time_control;
  EXPECT_EQ(tc.mode, EXACT);
  EXPECT_EQ(tc.fixed_time, 5000);
  // The depth set first has to survive set_fixed_time, since callers combine both limits. The
  // conventional clock fields, in contrast, all go back to -1.
  EXPECT_EQ(tc.fixed_depth, 8);
  EXPECT_EQ(tc.moves_ptc, -1);
  EXPECT_EQ(tc.time_ptc, -1);
  EXPECT_EQ(tc.increment, -1);
  EXPECT_EQ(tc.time_remaining, -1);
  EXPECT_EQ(tc.moves_remaining, -1);
}

TEST_F(SearchTest, RepetitionCounts) {
  const Board b = start_position();
  Board other = b;
  other.apply(generated(b, "e2e4"));
  const bool expected[] = {false, false, false, true, true};  // after 0..4 pushes
  for (int pushes = 0; pushes <= 4; ++pushes) {
    // The question comes before the push, so the index equals the number of pushes so far. The
    // answer turns true at the third push and stays true at the fourth, so the rule is "three or
    // more" and not "exactly three".
    EXPECT_EQ(s.is_triple_rep(b), expected[pushes]) << pushes << " pushes";
    s.rt_push(b);
  }
  // Counts are kept per position: four or more pushes of the start position say nothing about the
  // position after e2e4.
  EXPECT_FALSE(s.is_triple_rep(other));
}

TEST_F(SearchTest, RepetitionTableGrowsPastAThousandPositions) {
  Board b = start_position();
  for (int i = 0; i < 1500; ++i) {
    // Multiplying by an odd number modulo 2^64 maps different inputs to different outputs, so the
    // 1500 keys are distinct. The table must then hold 1500 entries, and the last position, pushed
    // once, is no repetition.
    b.hash = HashKey(i) * 0x9E3779B97F4A7C15ULL + 1;
    s.rt_push(b);
  }
  EXPECT_EQ(s.rt.size(), 1500u);
  EXPECT_FALSE(s.is_triple_rep(b));
}

TEST_F(SearchTest, ClearRestoresTheFreshState) {
  const Board b = start_position();
  // From here to the call of clear, each piece of state gets a value other than its fresh one, so
  // a field that clear forgets fails its check below. A field added to the record needs a line in
  // both halves.
  s.time_control = {CONVENTIONAL, 40, 300000, 0, -1, 6, 250000, 30};
  for (int i = 0; i < 3; ++i) s.rt_push(b);
  s.tt[s.tt_index(b.hash)] = TTEntry{b.hash, generated(b, "e2e4"), 12, 3, BOUND_EXACT, {}};
  s.tt_hits = s.tt_stores = 4;
  s.stats[STAT_NULL] = 9;
  s.history[E2][E4] = 7;
  s.history_max = 7;
  s.mate_history[E2][E4] = 3;
  s.mate_history_max = 3;
  s.killers[4] = s.killers2[4] = s.mate_killers[4] = generated(b, "e2e4");
  s.verbose = 0;
  s.stopped = 1;
  s.deadline = 77;

  s.clear();
  expect_default_time_control(s.time_control);
  EXPECT_FALSE(s.is_triple_rep(b));
  EXPECT_TRUE(s.rt.empty());
  EXPECT_EQ(s.tt[s.tt_index(b.hash)].key, 0u);
  EXPECT_EQ(s.tt[s.tt_index(b.hash)].bound, BOUND_NONE);
  EXPECT_EQ(s.tt_hits + s.tt_stores, 0u);
  EXPECT_TRUE(all_zero(s.stats));
  EXPECT_TRUE(all_zero(s.history));
  EXPECT_TRUE(all_zero(s.mate_history));
  EXPECT_EQ(s.history_max + s.mate_history_max, 0u);
  EXPECT_TRUE(all_zero(s.killers) && all_zero(s.killers2) && all_zero(s.mate_killers));
  EXPECT_EQ(s.verbose, 1);
  EXPECT_EQ(s.stopped, 0);
  EXPECT_EQ(s.deadline, 0u);
}

TEST_F(SearchTest, TableSlotIsTheLowTwentyTwoBits) {
  // The low 22 bits of this key are 0x2BCDEF. Flipping bit 22 or bit 63 keeps the slot, while
  // flipping bit 21 or bit 0 moves it. Positions that differ only in high bits therefore share a
  // slot, and only the stored key tells them apart.
  const HashKey key = 0x0123456789ABCDEFULL;
  EXPECT_EQ(s.tt_index(key), key & 0x3fffff);
  EXPECT_EQ(s.tt_index(key), s.tt_index(key ^ (HashKey(1) << 22)));
  EXPECT_EQ(s.tt_index(key), s.tt_index(key ^ (HashKey(1) << 63)));
  EXPECT_NE(s.tt_index(key), s.tt_index(key ^ (HashKey(1) << 21)));
  EXPECT_NE(s.tt_index(key), s.tt_index(key ^ 1));
}

TEST(SearchClock, NeverGoesBack) {
  uint64_t last = now_ms();
  for (int i = 0; i < 1000; ++i) {
    const uint64_t t = now_ms();
    // Equal readings are allowed because many calls fall within the same millisecond. The
    // assertion ends the test at the first step back instead of repeating the failure.
    ASSERT_GE(t, last);
    last = t;
  }
}

// ---- Time control ---------------------------------------------------------

struct DeadlineCase {
  // One row for compute_deadline. The current time is an argument, so the rows need no real clock
  // and can place "now" close to 0, where a subtraction could wrap around.
  const char* what;
  TimeControl tc;
  uint64_t now;
  uint64_t expected;
};

// The expected values agree with remaining / (moves + 5) when there are moves to go, 300000 / 45 =
// 6666, and with remaining / 25 - 40 otherwise, 300000 / 25 - 40 = 11960. With 500 ms left the
// second gives 20 - 40 = -20, a deadline in the past. Results below 1 become 1, because a deadline
// of 0 means that there is none.
const DeadlineCase DEADLINE_CASES[] = {
    {"fixed time, less the 50 ms kept back", {EXACT, -1, -1, -1, 5000, -1, -1, -1}, 1000000, 1004950},
    {"fixed time under a second: nothing kept back", {EXACT, -1, -1, -1, 999, -1, -1, -1}, 1000000,
     1000999},
    {"moves to go", {CONVENTIONAL, 40, 300000, 0, -1, -1, 300000, 40}, 1000000, 1006666},
    {"ICS alike; base and increment play no part",
     {ICS, 40, 123, 99, -1, -1, 300000, 40}, 1000000, 1006666},
    {"no moves to go", {CONVENTIONAL, 0, 300000, 0, -1, -1, 300000, 0}, 1000000, 1011960},
    {"moves to go unset", {CONVENTIONAL, 0, 300000, 0, -1, -1, 300000, -1}, 1000000, 1011960},
    {"fixed time wins over the clock", {CONVENTIONAL, 40, 300000, 0, 2000, -1, 300000, 40},
     1000000, 1001950},
    {"short clock: in the past", {CONVENTIONAL, 0, 0, 0, -1, -1, 500, 0}, 1000000, 999980},
    {"short clock near the epoch: clamped", {CONVENTIONAL, 0, 0, 0, -1, -1, 500, 0}, 10, 1},
    {"default: one millisecond ago", {EXACT, -1, -1, -1, -1, -1, -1, -1}, 1000, 999},
    {"default at time 0: not 'no deadline'", {EXACT, -1, -1, -1, -1, -1, -1, -1}, 0, 1},
    {"huge negative fixed time does not wrap", {EXACT, -1, -1, -1, INT32_MIN, -1, -1, -1}, 1000, 1},
    {"unset clock: in the past", {CONVENTIONAL, 0, 0, 0, -1, -1, -1, 0}, 1000000, 999960},
    {"moves to go at the limit", {CONVENTIONAL, 0, 0, 0, -1, -1, 1000, INT32_MAX}, 1000000, 1000000},
    {"clock at the limit", {CONVENTIONAL, 0, 0, 0, -1, -1, INT32_MIN, 0}, 1000, 1},
};

TEST(Deadline, Formulas) {
  for (const DeadlineCase& c : DEADLINE_CASES)
    EXPECT_EQ(compute_deadline(c.tc, c.now), c.expected) << c.what;
}

// One row for update_clock: the clock before the move, the time the move took and the clock after
// it. moves_ptc is the number of moves that a new period starts with.
struct ClockCase {
  int32_t time_remaining, moves_remaining, moves_ptc;
  uint64_t elapsed;
  int32_t time_after, moves_after;
};

// Time is charged down to zero and no further: 10000 - 2500 = 7500, but 10000 - 12000 gives 0. A
// clock at zero or below is left as it is, so -1 keeps meaning unset. A positive move count drops
// by one, while 0 or -1 is reloaded from moves_ptc, so the count rests at 0 for one move before
// the next period begins.
const ClockCase CLOCK_CASES[] = {
    {10000, 5, 40, 2500, 7500, 4},  {10000, 1, 40, 12000, 0, 0},
    {10000, 0, 40, 10000, 0, 40},   {10000, -1, 40, 9999, 1, 40},
    {0, 3, 40, 5, 0, 2},            {-1, -1, -1, 300, -1, -1},
    {-5, 2, 40, 300, -5, 1},
};

TEST(Clock, UpdateAfterAnEngineMove) {
  for (const ClockCase& c : CLOCK_CASES) {
    TimeControl tc = {CONVENTIONAL, c.moves_ptc, 0, 0, -1, -1, c.time_remaining,
                      c.moves_remaining};
    update_clock(tc, c.elapsed);
    EXPECT_EQ(tc.time_remaining, c.time_after) << c.time_remaining << " - " << c.elapsed;
    EXPECT_EQ(tc.moves_remaining, c.moves_after) << c.moves_remaining;
  }
}

TEST_F(SearchTest, FindGameMoveChargesTheClock) {
  game_board = start_position();
  // Depth 2 ends the search long before the deadline: 100000 ms with 3 moves to go allows 100000 /
  // 8 = 12500 ms.
  s.time_control = {CONVENTIONAL, 40, 300000, 0, -1, 2, 100000, 3};
  const uint64_t before = now_ms();
  Move m;
  {
    OutputCapture capture;
    m = find_game_move();
  }
  // Measured around the whole call, so it is at least as long as the time charged inside. That
  // gives a lower bound for the remaining time without knowing the exact charge.
  const uint64_t elapsed = now_ms() - before;
  // game_board is read after the call: find_game_move hands back a move but does not play it, or
  // the move would no longer be legal here.
  EXPECT_TRUE(is_legal(game_board, m));
  EXPECT_LE(s.time_control.time_remaining, 100000);
  EXPECT_GE(int64_t(s.time_control.time_remaining), int64_t(100000) - int64_t(elapsed));
  EXPECT_EQ(s.time_control.moves_remaining, 2);
  EXPECT_EQ(s.stopped, 0);
}

// A deadline already past stops the search at its first time check (node
// 64), also inside the first iteration; the move then comes from what that
// iteration had searched.
TEST_F(SearchTest, PastDeadlineStopsTheFirstIteration) {
  for (const char* fen : {MIDDLEGAME, KIWIPETE_FEN, CROWDED}) {
    const Board b = from_fen_string(fen, false);
    s.clear();
    // 500 ms with no moves to go gives 500 / 25 - 40 = -20, so the deadline lies 20 ms before the
    // moment the search starts.
    s.time_control = {CONVENTIONAL, 0, 0, 0, -1, -1, 500, 0};
    Move m;
    std::string output;
    const uint64_t before = now_ms();
    {
      OutputCapture capture;
      m = s.find_move(b, 99);
      output = capture.out();
    }
    // A past deadline must still be at least 1; with 0 the search would run on without any time
    // limit, here to depth 99.
    EXPECT_GE(s.deadline, 1u) << fen;
    EXPECT_LT(s.deadline, before + 1) << fen;
    EXPECT_EQ(s.stopped, 1) << fen;
    // Stopped at a time check, one of the first few.
    EXPECT_EQ((s.nodes + s.qnodes) % 64, 0u) << fen;
    EXPECT_LE(s.nodes + s.qnodes, 256u) << fen;
    // Slot STAT_NODES + d belongs to iteration d and is filled when that iteration is complete, so
    // an aborted first iteration leaves it at 0 and prints no thinking line either.
    EXPECT_EQ(s.stats[STAT_NODES + 1], 0u) << fen;
    EXPECT_TRUE(thinking_lines(output).empty()) << fen;
    EXPECT_TRUE(is_legal(b, m)) << fen;

    // The same past deadline through find_game_move, which takes its position from game_board.
    // Clearing first removes the entries of the run above, so this search too must find a move
    // with an empty table.
    s.clear();
    s.time_control = {CONVENTIONAL, 0, 0, 0, -1, -1, 500, 0};
    game_board = b;
    {
      OutputCapture capture;
      m = find_game_move();
    }
    EXPECT_TRUE(is_legal(b, m)) << fen;
  }
}

// A first iteration that ends before the first time check still counts.
TEST_F(SearchTest, PastDeadlineKeepsAFirstIterationFinishedInTime) {
  const Board b = from_fen_string(MATE_IN_ONE_FEN, false);
  s.time_control = {CONVENTIONAL, 0, 0, 0, -1, -1, 500, 0};
  MoveList pv;
  std::string output;
  {
    OutputCapture capture;
    s.run(b, 99, pv);
    output = capture.out();
  }
  EXPECT_EQ(s.stopped, 1);
  // An assertion that ends the test, because pv[0] is read on the next line and would mean nothing
  // for an empty line.
  ASSERT_GT(pv.count, 0);
  EXPECT_TRUE(is_legal(b, pv[0]));
  EXPECT_GT(s.stats[STAT_NODES + 1], 0u);
  const std::vector<std::string> thinking = thinking_lines(output);
  ASSERT_GE(thinking.size(), 1u);
  EXPECT_EQ(thinking[0].substr(0, 3), "  1");
}

// With no completed iteration, the move played is the last root move that
// raised the root's score, else the first legal move in the root's order.
TEST_F(SearchTest, MoveWithoutACompletedIteration) {
  const Board b = from_fen_string(MIDDLEGAME, false);
  const MoveList empty;
  // A quiet rook-pawn move, so nothing but the table entry would put it first in the order.
  const Move hash_move = generated(b, "a2a3");
  s.tt[s.tt_index(b.hash)] = TTEntry{b.hash, hash_move, 0, 1, BOUND_LOWER, {}};
  // root_move counts only while root_hash matches the position asked about. Here the hash matches
  // but no move has raised the score yet, so the choice falls through to the move order.
  s.root_hash = b.hash;
  s.root_move = NULL_MOVE;
  EXPECT_EQ(s.move_to_play(b, empty), hash_move);  // the table move is ordered first
  // Choosing the move looks at the table but must not count as a probe, or the hit rate in the
  // statistics would shift.
  EXPECT_EQ(s.tt_hits + s.tt_misses, 0u);

  const Move searched = generated(b, "c4d5");
  s.root_move = searched;
  // The order of preference is now visible: a completed line first, then root_move for the same
  // position, then the first legal move in the order. The searched capture beats the table's a2a3
  // although the table entry is still there.
  EXPECT_EQ(s.move_to_play(b, empty), searched);
  s.root_hash = b.hash ^ 1;  // left by the search of another position
  EXPECT_EQ(s.move_to_play(b, empty), hash_move);

  MoveList pv;
  pv.push(generated(b, "e3e4"));
  EXPECT_EQ(s.move_to_play(b, pv), pv[0]);  // a completed iteration's line wins

  // The knight's capture of the queen is ordered first but is illegal: the
  // knight is pinned.
  const Board pinned = from_fen_string("4r1k1/8/8/8/3q4/8/4N3/4K3 w - - 0 1", false);
  const Move capture = generated(pinned, "e2d4");
  MoveList ordered(pinned);
  s.order_moves(pinned, 0, ordered);
  // A precondition for the check that follows: if the order put another move first, the illegal
  // capture would never be tried and skipping it would prove nothing.
  ASSERT_EQ(ordered[0], capture);
  const Move m = s.move_to_play(pinned, empty);
  EXPECT_NE(m, capture);
  EXPECT_TRUE(is_legal(pinned, m));

  EXPECT_EQ(s.move_to_play(from_fen_string(BACK_RANK_MATED, false), empty), NULL_MOVE);
}

// The root's null-move child is searched at the same ply as the root; its
// moves are the opponent's and must not become the root's move.
TEST_F(SearchTest, NullMoveChildDoesNotSetTheRootMove) {
  const Board b = from_fen_string(MIDDLEGAME, false);
  MoveList pv;
  s.root_hash = b.hash;
  s.root_move = NULL_MOVE;
  // Far above the root's score: no root move raises alpha, while every move
  // of the null-move child (window just below minus that) does.
  EXPECT_EQ(s.search(b, 4, 0, pv, 5000, 5001, true), 5000);
  EXPECT_EQ(pv.count, 0);
  // A move recorded here could only have come from the null-move child, because the root itself
  // raised nothing and returned its alpha, 5000.
  EXPECT_EQ(s.root_move, NULL_MOVE);

  // The opposite case, which shows that root_move is set at all: with the full window some root
  // move raises alpha, and the last one to do so is also the head of the line. The clear drops the
  // entries left by the narrow-window search.
  s.clear();
  s.root_hash = b.hash;
  s.root_move = NULL_MOVE;
  pv.count = 0;
  s.search(b, 2, 0, pv, -30000, 30000, true);
  ASSERT_GT(pv.count, 0);
  EXPECT_EQ(s.root_move, pv[0]);
}

TEST_F(SearchTest, DefaultTimeControlGivesALegalMove) {
  const Board b = start_position();
  Move m;
  {
    OutputCapture capture;
    // With nothing set the deadline is one millisecond before the start, so the depth limit of 99
    // is never the reason to stop. stopped must be 1 and the move must still be legal.
    m = s.find_move(b, 99);
  }
  EXPECT_TRUE(is_legal(b, m));
  EXPECT_EQ(s.stopped, 1);

  s.clear();
  game_board = from_fen_string(KIWIPETE_FEN, false);
  {
    OutputCapture capture;
    m = find_game_move();
  }
  EXPECT_TRUE(is_legal(game_board, m));
  expect_default_time_control(s.time_control);  // -1 stays -1; moves_remaining takes moves_ptc
}

// ---- Depth and preparation ------------------------------------------------

TEST_F(SearchTest, FixedDepthLimitsTheIterations) {
  const Board b = start_position();
  s.set_fixed_time(0x100000);
  s.set_fixed_depth(4);
  std::string output;
  Move m;
  {
    OutputCapture capture;
    // The caller asks for 99 iterations, but the fixed depth of 4 is lower and wins.
    m = s.find_move(b, 99);
    output = capture.out();
  }
  const std::vector<std::string> thinking = thinking_lines(output);
  ASSERT_EQ(thinking.size(), 4u);
  for (int d = 1; d <= 4; ++d) EXPECT_EQ(std::stoi(thinking[d - 1].substr(0, 3)), d);
  EXPECT_GT(s.stats[STAT_NODES + 4], 0u);
  EXPECT_EQ(s.stats[STAT_NODES + 5], 0u);
  EXPECT_EQ(s.stopped, 0);
  // The root's entry holds the move and the depth of the last iteration.
  const TTEntry& root = s.tt[s.tt_index(b.hash)];
  EXPECT_EQ(root.key, b.hash);
  EXPECT_EQ(root.best_move, m);
  EXPECT_EQ(root.depth, 4);
  EXPECT_EQ(root.bound, BOUND_EXACT);

  // A fixed depth of 0 or -1 means no limit, and 120 is above the depth asked for, so in all three
  // cases the argument 3 decides.
  for (int32_t limit : {0, -1, 120}) {
    s.set_fixed_depth(limit);
    OutputCapture capture;
    s.find_move(b, 3);
    EXPECT_EQ(thinking_lines(capture.out()).size(), 3u) << "fixed depth " << limit;
  }
}

TEST_F(SearchTest, RunAgesTheHistoryAndShiftsTheKillers) {
  const Board b = start_position();
  const MoveList moves(b);
  // Each table starts one move further along the list, so mixing up two tables or shifting by the
  // wrong distance gives a different move at a given ply.
  for (int j = 0; j < MAX_PLY; ++j) {
    s.killers[j] = moves[j % moves.count];
    s.killers2[j] = moves[(j + 1) % moves.count];
    s.mate_killers[j] = moves[(j + 2) % moves.count];
  }
  s.history[A2][A3] = 10;
  s.history_max = 7;
  s.mate_history[B1][C3] = 10;
  s.mate_history_max = 13;
  s.stats[STAT_FUT] = 5;
  s.verbose = 0;
  MoveList pv;
  // Depth 0 runs the preparation but no iteration, so the changes seen below are the ageing and
  // shifting alone, with no search results on top.
  s.run(b, 0, pv);
  EXPECT_EQ(pv.count, 0);
  // History values and their maxima are divided by four and rounded down: 10 becomes 2, 7 becomes
  // 1 and 13 becomes 3.
  EXPECT_EQ(s.history[A2][A3], 2u);
  EXPECT_EQ(s.history_max, 1u);
  EXPECT_EQ(s.mate_history[B1][C3], 2u);
  EXPECT_EQ(s.mate_history_max, 3u);
  EXPECT_EQ(s.stats[STAT_FUT], 0u);
  for (int j = 0; j < MAX_PLY - 2; ++j) {
    // Killers move down by two plies: the entry for ply 2, moves[2], is now found at ply 0. The
    // last two plies have nothing to inherit and must become NULL_MOVE, as the next loop checks.
    EXPECT_EQ(s.killers[j], moves[(j + 2) % moves.count]) << j;
    EXPECT_EQ(s.killers2[j], moves[(j + 3) % moves.count]) << j;
    EXPECT_EQ(s.mate_killers[j], moves[(j + 4) % moves.count]) << j;
  }
  for (int j = MAX_PLY - 2; j < MAX_PLY; ++j) {
    EXPECT_EQ(s.killers[j].promote(), NULL_KIND);
    EXPECT_EQ(s.killers[j], NULL_MOVE);
    EXPECT_EQ(s.killers2[j], NULL_MOVE);
    EXPECT_EQ(s.mate_killers[j], NULL_MOVE);
  }
}

// ---- Thinking output and statistics ---------------------------------------

MoveList e4_e5(const Board& b) {
  // The reply has to be generated on the board after e2e4, since e7e5 is not a move of the start
  // position. The caller's board stays untouched because the first move is played on a copy.
  MoveList pv;
  pv.push(generated(b, "e2e4"));
  Board after = b;
  after.apply(pv[0]);
  pv.push(generated(after, "e7e5"));
  return pv;
}

TEST_F(SearchTest, ConsoleThinkingLine) {
  const Board b = start_position();
  s.nodes = 12345;
  s.qnodes = 6789;
  // print_thinking takes the elapsed time from iteration_start, so moving the start back by 570 ms
  // imitates an iteration of 0.57 s without waiting.
  s.iteration_start = now_ms() - 570;
  OutputCapture capture;
  s.print_thinking(b, 5, 31, e4_e5(b));
  const std::string line = capture.out();
  // The widths are depth 3, score 8, time 8, nodes 10, quiescence nodes 10, three spaces, "e4 e5 "
  // and the newline. The time field therefore covers columns 11 to 18, which without_times also
  // relies on.
  ASSERT_EQ(line.size(), 3 + 8 + 8 + 10 + 10 + 3 + 6 + 1u) << line;
  EXPECT_EQ(line.substr(0, 11), "  5      31");
  const double t = std::stod(line.substr(11, 8));
  EXPECT_EQ(line.substr(11, 4), "    ");
  EXPECT_EQ(line[16], '.');
  EXPECT_GE(t, 0.57);
  // The upper limit is generous, because a slow machine may add time between setting the start and
  // printing.
  EXPECT_LT(t, 2.0);
  EXPECT_EQ(line.substr(19), "     12345      6789   e4 e5 \n");
  // The number format stays set on std::cout after the call, so whatever prints next inherits it;
  // the test pins this down, together with the precision.
  EXPECT_TRUE(std::cout.flags() & std::ios::fixed);
  EXPECT_TRUE(std::cout.flags() & std::ios::right);
  EXPECT_EQ(std::cout.precision(), 2);
}

TEST_F(SearchTest, XBoardThinkingLine) {
  output_style = 2;
  const Board b = start_position();
  s.nodes = 12345;
  s.qnodes = 6789;
  s.iteration_start = now_ms() - 570;
  OutputCapture capture;
  s.print_thinking(b, 5, 31, e4_e5(b));
  const std::string line = capture.out();
  // This format has one node column where the console has two: 12345 + 6789 = 19134. The time is
  // in whole hundredths of a second, so 570 ms is printed as 57.
  ASSERT_EQ(line.size(), 3 + 8 + 8 + 10 + 3 + 6 + 1u) << line;
  EXPECT_EQ(line.substr(0, 11), "  5      31");
  const int centiseconds = std::stoi(line.substr(11, 8));
  EXPECT_GE(centiseconds, 57);
  EXPECT_LT(centiseconds, 200);
  EXPECT_EQ(line.substr(19), "     19134   e4 e5 \n");
  EXPECT_TRUE(std::cout.flags() & std::ios::fixed);
  EXPECT_EQ(std::cout.precision(), 0);
}

TEST_F(SearchTest, MateScoreColumn) {
  // The number after "Mate" is 20000 minus the size of the score, counted in plies: 19995 gives 5
  // and -19998 gives 2. At 19744 the distance would be 256, and the score is printed as a plain
  // number.
  const struct {
    int16_t score;
    int depth;
    const char* expected;
  } cases[] = {
      {19995, 7, "  7 +Mate 5"},
      {-19998, 3, "  3 -Mate 2"},
      {19999, 2, "  2 +Mate 1"},
      {-19745, 12, " 12 -Mate255"},  // wider than its field: written whole
      {19744, 4, "  4   19744"},     // the bound itself is no mate
      {-250, 1, "  1    -250"},
  };
  const Board b = start_position();
  MoveList pv;
  for (const auto& c : cases) {
    OutputCapture capture;
    s.iteration_start = now_ms();
    s.print_thinking(b, c.depth, c.score, pv);
    // Only the start of the line is compared, so the time and node columns, which follow the
    // score, play no part.
    EXPECT_EQ(capture.out().substr(0, strlen(c.expected)), c.expected);
  }
}

// The pawn table is global and is not part of the search record, so the fixture's clear does not
// restore its counters. This guard reads them when it is created and writes them back when the
// test's scope ends, also after a failed assertion. It has to be declared before the test changes
// them.
struct PawnCounters {
  uint64_t hits = pawn_table.hits, misses = pawn_table.misses, stores = pawn_table.stores,
           collisions = pawn_table.collisions;
  ~PawnCounters() {
    pawn_table.hits = hits;
    pawn_table.misses = misses;
    pawn_table.stores = stores;
    pawn_table.collisions = collisions;
  }
};

TEST_F(SearchTest, StatisticsWithNothingCounted) {
  PawnCounters saved;
  pawn_table.hits = pawn_table.misses = pawn_table.stores = pawn_table.collisions = 0;
  OutputCapture capture;
  s.print_statistics();
  // Every rate has a zero denominator here and must print as 0.00% instead of dividing. With no
  // time counted, the speed is a question mark.
  const std::string zeros = "0.00% 0.00% 0.00% 0.00% 0.00% 0.00% 0.00% 0.00% 0.00% 0.00% ";
  EXPECT_EQ(capture.out(), "\npv hist: " + zeros + "\nqpv hist: " + zeros +
                           "\ntt hit rate 0.00%, coll rate 0.00%, ph hit 0.00%, ph coll 0.00%, "
                           "asp: 0\nnull: 0, ext: 0 rzr: 0, fut: 0, xft: 0, lmr: 0\n"
                           "dlt: 0? knps.\n");
  EXPECT_EQ(std::cout.precision(), 2);
  EXPECT_TRUE(std::cout.flags() & std::ios::fixed);
}

TEST_F(SearchTest, StatisticsRates) {
  PawnCounters saved;
  // The rates are hits / (hits + misses) and collisions / stores: the pawn table gives 3 / 4 = 75%
  // and 1 / 8 = 12.50%, the main table 1 / 3 = 33.33% and 1 / 4 = 25%. Each histogram is divided
  // by its own total, so 1 and 3 print as 25% and 75%.
  pawn_table.hits = 3;
  pawn_table.misses = 1;
  pawn_table.stores = 8;
  pawn_table.collisions = 1;
  s.stats[STAT_PV_HIST + 0] = 1;
  s.stats[STAT_PV_HIST + 1] = 3;
  s.stats[STAT_QPV_HIST + 9] = 2;
  s.stats[STAT_QPV_HIST + 2] = 1;
  s.tt_hits = 1;
  s.tt_misses = 2;
  s.tt_stores = 4;
  s.tt_collisions = 1;
  s.stats[STAT_ASP] = 2;
  s.stats[STAT_NULL] = 5;
  s.stats[STAT_EXT] = 6;
  s.stats[STAT_RZR] = 7;
  s.stats[STAT_FUT] = 8;
  s.stats[STAT_XFT] = 9;
  s.stats[STAT_LMR] = 10;
  // Nodes and milliseconds are summed over the iterations before dividing: 2001 nodes in 3 ms are
  // 667 thousand nodes per second.
  s.stats[STAT_NODES + 1] = 1000;
  s.stats[STAT_NODES + 2] = 1001;
  s.stats[STAT_TIME + 1] = 2;
  s.stats[STAT_TIME + 2] = 1;
  OutputCapture capture;
  s.print_statistics();
  EXPECT_EQ(capture.out(),
            "\npv hist: 25.00% 75.00% 0.00% 0.00% 0.00% 0.00% 0.00% 0.00% 0.00% 0.00% \n"
            "qpv hist: 0.00% 0.00% 33.33% 0.00% 0.00% 0.00% 0.00% 0.00% 0.00% 66.67% \n"
            "tt hit rate 33.33%, coll rate 25.00%, ph hit 75.00%, ph coll 12.50%, asp: 2\n"
            "null: 5, ext: 6 rzr: 7, fut: 8, xft: 9, lmr: 10\n"
            "dlt: 0, 667.00 knps.\n");
}

// ---- Searches -------------------------------------------------------------

struct ExpectedMove {
  // A position, the depth to search it to and the move expected in coordinate form.
  // FindsForcedMates reads mate without checking it, so rows in that table must not leave it null.
  const char* what;
  const char* fen;
  int depth;
  const char* move;
  const char* mate;  // the score column of the last thinking line, or null
};

const ExpectedMove MATES[] = {
    {"mate in one", MATE_IN_ONE_FEN, 3, "a1a8", " +Mate 1"},
    {"mate in two", "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 4, "d5d8",
     " +Mate 3"},
    {"mate in three", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 6, "f6a6", " +Mate 5"},
    {"black mates in two", "5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1", 4, "c6c4",
     " +Mate 3"},
};

TEST_F(SearchTest, FindsForcedMates) {
  for (const ExpectedMove& c : MATES) {
    const Outcome o = search_to_depth(c.fen, c.depth);
    const Board b = from_fen_string(c.fen, false);
    EXPECT_EQ(b.to_coordinate(o.move), c.move) << c.what;
    // The last character is the distance in plies, which works for a single digit only. A mate in
    // n moves takes 2n - 1 plies, so a mate in two is shown as 3 and scores MATE - 3.
    const int plies = c.mate[strlen(c.mate) - 1] - '0';
    EXPECT_EQ(o.score, MATE - plies) << c.what;
    ASSERT_FALSE(o.thinking.empty()) << c.what;
    // Once the mate is announced, iterations with the same score stay silent.
    EXPECT_EQ(o.thinking.back().substr(3, 8), c.mate) << c.what;
    // Fewer lines than iterations shows that the mate was found before the last depth and that the
    // later iterations were silent.
    EXPECT_LT(int(o.thinking.size()), c.depth) << c.what;
    int mate_lines = 0;
    // The comparison adds 1 for each line that mentions a mate, so the total shows whether the
    // announcement was repeated.
    for (const std::string& line : o.thinking) mate_lines += line.find("Mate") != std::string::npos;
    EXPECT_EQ(mate_lines, 1) << c.what;
  }
}

const ExpectedMove TACTICS[] = {
    {"knight fork of king and queen", "r1q3k1/6pp/8/3N4/8/8/6PP/R5K1 w - - 0 1", 6, "d5e7",
     nullptr},
    {"knight attacks queen and bishop",
     "rnbqkb1r/pppp1ppp/8/4P3/6n1/7P/PPPNPPP1/R1BQKBNR b KQkq - 0 1", 6, "g4e3", nullptr},
    {"rook wins the rook by a mate threat", "7k/p7/1R5K/6r1/6p1/6P1/8/8 w - - 0 1", 6, "b6b7",
     nullptr},
    {"queen sacrifice mates", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 7,
     "g3g6", " +Mate 3"},
};

TEST_F(SearchTest, WinsMaterialInSimpleTactics) {
  for (const ExpectedMove& c : TACTICS) {
    const Outcome o = search_to_depth(c.fen, c.depth);
    const Board b = from_fen_string(c.fen, false);
    EXPECT_EQ(b.to_coordinate(o.move), c.move) << c.what;
    if (c.mate) {
      EXPECT_NE(o.thinking.back().find(c.mate), std::string::npos) << c.what;
    }
  }
}

TEST_F(SearchTest, EveryMoveReturnedIsLegal) {
  // Positions in which generated moves often prove illegal or need special handling. Depth 3 is
  // enough, since only the legality of the move is checked and not its quality.
  const char* const fens[] = {
      START_FEN,
      KIWIPETE_FEN,
      POSITION_4_FEN,  // in check
      POSITION_3_FEN,
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",  // en passant
      "8/P6k/8/8/8/8/6Kp/8 b - - 0 1",                                  // promotions
      "4k3/8/8/8/8/8/8/4K2R b K - 0 1",                                 // bare king
      "k7/8/1K6/8/8/8/8/2Q5 b - - 0 1",                                  // one legal move
  };
  for (const char* fen : fens) {
    const Outcome o = search_to_depth(fen, 3);
    EXPECT_TRUE(is_legal(from_fen_string(fen, false), o.move)) << fen;
  }
}

// The output text without the time-dependent parts: the time column of the
// thinking lines, the pawn-table rates (that table lives on between
// searches) and the speed.
std::string without_times(const std::string& output) {
  std::string out;
  const std::vector<std::string> all = lines_of(output);
  bool thinking = false;
  for (size_t i = 0; i < all.size(); ++i) {
    std::string line = all[i];
    if (i >= 2 && line.empty()) thinking = false;
    // Columns 11 to 18 hold the time in the console format. The length check keeps replace off
    // short lines. Node counts stay in the text, so two outputs match only if both searches
    // visited equally many nodes.
    if (thinking && line.size() > 19) line.replace(11, 8, 8, '#');
    if (line.compare(0, 12, "tt hit rate ") == 0) line = line.substr(0, line.find(", ph hit"));
    if (line.compare(0, 5, "dlt: ") == 0) line = "dlt";
    if (i == 1) thinking = true;
    out += line + "\n";
  }
  return out;
}

TEST_F(SearchTest, SameSearchTwiceGivesTheSameOutput) {
  const Outcome first = search_to_depth(KIWIPETE_FEN, 4);
  const Outcome second = search_to_depth(KIWIPETE_FEN, 4);
  EXPECT_EQ(first.move, second.move);
  EXPECT_EQ(first.score, second.score);
  EXPECT_EQ(without_times(first.output), without_times(second.output));
  // Four lines, one per iteration, show that the comparison above was made on real thinking output
  // and not on two empty texts.
  EXPECT_EQ(first.thinking.size(), 4u);
}

TEST_F(SearchTest, RepetitionTableIsTheSameAfterASearch) {
  Board b = start_position();
  // The knights go out and back, so the start position is pushed twice before e2e4. The table then
  // holds a count above one, and a search that resets counts instead of restoring them would be
  // caught.
  const char* const moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "e2e4"};
  s.rt_push(b);
  for (const char* text : moves) {
    b.apply(generated(b, text));
    s.rt_push(b);
  }
  const RepetitionTable before = s.rt;

  s.set_fixed_time(0x100000);
  {
    OutputCapture capture;
    s.find_move(b, 4);
  }
  EXPECT_EQ(s.stopped, 0);
  EXPECT_TRUE(s.rt == before);

  // Cut off by the deadline in the middle of the second iteration.
  s.set_fixed_time(0);
  {
    OutputCapture capture;
    s.find_move(b, 99);
  }
  EXPECT_EQ(s.stopped, 1);
  EXPECT_TRUE(s.rt == before);
}

TEST_F(SearchTest, NoLegalMoveGivesNullMove) {
  for (const char* fen : {BACK_RANK_MATED, STALEMATE_FEN}) {
    const Board b = from_fen_string(fen, false);
    std::string output;
    Move m;
    {
      OutputCapture capture;
      // Ample time, so the missing move can only come from the position and not from a deadline.
      s.set_fixed_time(0x100000);
      m = s.find_move(b, 5);
      output = capture.out();
    }
    EXPECT_EQ(m, NULL_MOVE) << fen;
    EXPECT_TRUE(thinking_lines(output).empty()) << fen;
    EXPECT_NE(output.find("dlt: 0? knps."), std::string::npos) << fen;

    game_board = b;
    OutputCapture capture;
    EXPECT_EQ(find_game_move(), NULL_MOVE) << fen;
  }
}

TEST_F(SearchTest, ThreefoldPositionStillGivesAMove) {
  const Board b = from_fen_string(MIDDLEGAME, false);
  // The root already counts as a threefold repetition. Inside the tree that scores 0 at once, but
  // at the root the game still needs a move.
  for (int i = 0; i < 3; ++i) s.rt_push(b);
  s.set_fixed_time(0x100000);
  OutputCapture capture;
  EXPECT_TRUE(is_legal(b, s.find_move(b, 3)));
}

// ---- Node search ----------------------------------------------------------

TEST_F(SearchTest, DrawAndMateScores) {
  MoveList pv;
  // Half-move clock 100 ends the game at once; 101 is searched (the mate is
  // seen because the child's clock, 102, is no draw either).
  Board b = from_fen_string(MATE_IN_ONE_FEN, false);
  b.half_move_clock = 100;
  EXPECT_EQ(s.search(b, 2, 0, pv, -30000, 30000, true), 0);
  // The node is counted before the draw is recognised, and no child is visited.
  EXPECT_EQ(s.nodes, 1u);
  EXPECT_EQ(pv.count, 0);
  b.half_move_clock = 101;
  EXPECT_EQ(s.search(b, 2, 0, pv, -30000, 30000, true), MATE - 1);
  ASSERT_GT(pv.count, 0);
  EXPECT_EQ(b.to_coordinate(pv[0]), "a1a8");

  // Every listed move proves illegal: mate in check, stalemate otherwise.
  pv.count = 0;
  // The search starts at ply 5, and a mated side scores ply - MATE, here 5 - MATE. Counting from
  // the root makes a nearer mate score higher for the winner and lower for the loser.
  EXPECT_EQ(s.search(from_fen_string(BACK_RANK_MATED, false), 3, 5, pv, -30000, 30000, true),
            5 - MATE);
  EXPECT_EQ(s.search(from_fen_string(STALEMATE_FEN, false), 3, 5, pv, -30000, 30000, true), 0);
  EXPECT_EQ(pv.count, 0);
}

// A mate stands when the clock reaches 100 with it; a stalemate or any
// position with a legal move is still a draw there.
TEST_F(SearchTest, MateOnTheHundredthPlyIsAMate) {
  MoveList pv;
  Board mated = from_fen_string(BACK_RANK_MATED, false);
  mated.half_move_clock = 100;
  EXPECT_EQ(s.search(mated, 3, 5, pv, -30000, 30000, true), 5 - MATE);
  EXPECT_EQ(pv.count, 0);
  Board stalemate = from_fen_string(STALEMATE_FEN, false);
  stalemate.half_move_clock = 100;
  EXPECT_EQ(s.search(stalemate, 3, 5, pv, -30000, 30000, true), 0);
  // In check with a way out: the clock's draw.
  Board checked = from_fen_string("4k3/8/8/8/8/8/8/R3K2r w - - 100 80", false);
  EXPECT_EQ(s.search(checked, 3, 5, pv, -30000, 30000, true), 0);
  // The mating move itself brings the clock to 100.
  Board b = from_fen_string(MATE_IN_ONE_FEN, false);
  b.half_move_clock = 99;
  EXPECT_EQ(s.search(b, 2, 0, pv, -30000, 30000, true), MATE - 1);
  ASSERT_GT(pv.count, 0);
  EXPECT_EQ(b.to_coordinate(pv[0]), "a1a8");
}

TEST_F(SearchTest, ThirdOccurrenceScoresZero) {
  const Board b = from_fen_string("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", false);  // Rxd5 wins
  MoveList pv;
  s.rt_push(b);
  EXPECT_GT(s.search(b, 2, 1, pv, -30000, 30000, true), 500);
  // The node counts its own visit: one push plus the visit makes two, which is searched normally,
  // while two pushes plus the visit make three and give 0. Whatever the first search stored for
  // this position must not hide the repetition.
  s.rt_push(b);
  pv.count = 0;
  EXPECT_EQ(s.search(b, 2, 1, pv, -30000, 30000, true), 0);
  // The node has taken its own visit back out, so only the two pushes remain.
  EXPECT_EQ(s.rt[b.hash], 2);
}

TEST_F(SearchTest, MateScoresAreStoredRelativeToTheNode) {
  const Board b = from_fen_string(MATE_IN_ONE_FEN, false);
  MoveList pv;
  EXPECT_EQ(s.search(b, 2, 3, pv, -30000, 30000, true), MATE - 4);
  EXPECT_TRUE(s.rt.empty());  // every node took its count back out
  const TTEntry& slot = s.tt[s.tt_index(b.hash)];
  // Storing adds the ply, MATE - 4 + 3 = MATE - 1, and reading subtracts it again, so ply 5 gets
  // MATE - 1 - 5 = MATE - 6. Without this the same mate would have the wrong distance when reached
  // at another ply.
  EXPECT_EQ(slot.score, MATE - 1);
  EXPECT_EQ(slot.bound, BOUND_EXACT);
  pv.count = 0;
  EXPECT_EQ(s.search(b, 2, 5, pv, -30000, 30000, true), MATE - 6);
  EXPECT_EQ(pv.count, 1);  // the table's move alone

  // The mated side: stored as -MATE from the node, back at ply 5 as 5 - MATE,
  // an exact entry without a move.
  const Board mated = from_fen_string(BACK_RANK_MATED, false);
  pv.count = 0;
  EXPECT_EQ(s.search(mated, 1, 3, pv, -30000, 30000, true), 3 - MATE);
  EXPECT_EQ(s.tt[s.tt_index(mated.hash)].score, -MATE);
  const uint64_t misses = s.tt_misses;
  EXPECT_EQ(s.search(mated, 1, 5, pv, -30000, 30000, true), 5 - MATE);
  // No new miss, so the second result was read from the table and not searched again.
  EXPECT_EQ(s.tt_misses, misses);
  EXPECT_EQ(pv.count, 0);
}

// The per-ply tables hold MAX_PLY entries; a line that reaches their end is
// cut to its quiescence value without touching them.
TEST_F(SearchTest, DeepLinesStopAtTheEndOfThePlyTables) {
  const Board b = from_fen_string(KIWIPETE_FEN, false);
  for (int ply : {MAX_PLY - 1, MAX_PLY, 300}) {
    s.clear();
    MoveList pv;
    // The search narrows its window to the scores still possible at this ply: at ply 300 that is
    // 300 - 20000 = -19700 up to 19700. The quiescence search gets the same bounds here, so both
    // results can be compared exactly.
    const int16_t alpha = int16_t(std::max(-30000, ply - MATE));
    const int16_t beta = int16_t(std::min(30000, MATE - ply));
    const int16_t quiet = s.qsearch(b, -1, ply, alpha, beta);
    EXPECT_EQ(s.search(b, 3, ply, pv, -30000, 30000, false), quiet) << ply;
    EXPECT_EQ(pv.count, 0);
    // An index at or beyond the end would write outside these tables. They must stay all zero, so
    // a cut line leaves no killer behind.
    EXPECT_TRUE(all_zero(s.killers) && all_zero(s.killers2) && all_zero(s.mate_killers));
  }
  // One ply short of the end the node still searches its moves.
  s.clear();
  MoveList pv;
  s.search(b, 3, MAX_PLY - 2, pv, -30000, 30000, false);
  EXPECT_GT(pv.count, 0);
}

TEST_F(SearchTest, LargeDepthsAndPliesSaturate) {
  // Kings alone with the clock at 99: every child is a draw at once, so a
  // search at any depth returns at once with the first move as its line.
  const Board kings = from_fen_string("k7/8/8/8/8/8/8/K7 w - - 99 80", false);
  MoveList pv;
  EXPECT_EQ(s.search(kings, 200, 0, pv, -100, 100, true), 0);
  ASSERT_EQ(pv.count, 1);
  // The bonus stops at 2^30 whatever the depth, since a shift by 200 is not defined for a 64-bit
  // number. The depth kept in the table is likewise held at 127.
  EXPECT_EQ(s.history[pv[0].from][pv[0].to], uint64_t(1) << 30);
  EXPECT_EQ(s.history_max, uint64_t(1) << 30);
  EXPECT_EQ(s.tt[s.tt_index(kings.hash)].depth, 127);

  const Board mate = from_fen_string(MATE_IN_ONE_FEN, false);
  pv.count = 0;
  EXPECT_EQ(s.search(mate, 2, 40, pv, -30000, 30000, true), MATE - 41);
  // Unsigned arithmetic wraps, so the expected value is 2^64 - 2^30. It records what the counter
  // holds after a bonus taken off zero at a large ply.
  EXPECT_EQ(s.mate_history[A1][A8], uint64_t(0) - (uint64_t(1) << 30));
}

// ---- Quiescence and the deadline ------------------------------------------

TEST_F(SearchTest, QuiescenceStandsPatAtBeta) {
  const Board b = from_fen_string(KIWIPETE_FEN, false);
  Eval eval(b);
  const int16_t e = eval.evaluate();
  // The evaluation reaches beta, so the node returns at once without trying a capture; the count
  // of one node below confirms it.
  EXPECT_EQ(s.qsearch(b, -1, 0, int16_t(e - 10), e), e);
  EXPECT_EQ(s.qnodes, 1u);
  // Alpha equals beta, 50 above the evaluation: the result is that bound and not the lower
  // evaluation, and no statistic is touched.
  EXPECT_EQ(s.qsearch(b, -1, 0, int16_t(e + 50), int16_t(e + 50)), e + 50);
  EXPECT_TRUE(all_zero(s.stats));
  // With a window above the evaluation the captures are tried and counted.
  EXPECT_GE(s.qsearch(b, -1, 0, int16_t(e + 1), int16_t(e + 2000)), e + 1);
  uint64_t counted = 0;
  for (int i = 0; i < 10; ++i) counted += s.stats[STAT_QPV_HIST + i];
  EXPECT_GT(counted, 0u);
}

TEST_F(SearchTest, TimeChecksThrowOncePastTheDeadline) {
  const Board b = from_fen_string(KIWIPETE_FEN, false);
  MoveList pv;
  // The smallest value that counts as a deadline, because 0 switches the time check off.
  s.deadline = 1;
  // Time is checked when the node total is a multiple of 64. Zero is one, so the very first
  // quiescence node throws, before it is counted.
  s.nodes = s.qnodes = 0;  // the quiescence search checks before counting
  EXPECT_THROW(s.qsearch(b, -1, 0, -30000, 30000), int);
  EXPECT_EQ(s.stopped, 1);
  EXPECT_EQ(s.qnodes, 0u);

  s.stopped = 0;
  // The node search adds one before it checks, so starting at 63 makes this node the 64th and
  // triggers the check at once.
  s.nodes = 63;  // the node search counts first
  EXPECT_THROW(s.search(b, 2, 0, pv, -30000, 30000, true), int);
  EXPECT_EQ(s.nodes, 64u);
  EXPECT_EQ(s.stopped, 1);

  // No deadline: no time-out.
  s.rt.clear();
  s.stopped = 0;
  s.deadline = 0;
  s.nodes = s.qnodes = 0;
  pv.count = 0;
  EXPECT_NO_THROW(s.search(b, 2, 0, pv, -30000, 30000, true));
  EXPECT_EQ(s.stopped, 0);
}

}  // namespace
