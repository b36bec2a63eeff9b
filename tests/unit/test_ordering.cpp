// Move ordering: the table move, mate killers, exchange values, queen
// promotions, killers, castling, the history tables and the stable sort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "engine/search.h"
#include "tests/unit/test_helpers.h"

namespace {


std::vector<std::string> texts(const Board& b, const MoveList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i) out.push_back(b.to_coordinate(list[i]));
  return out;
}

int index_of(const std::vector<std::string>& v, const std::string& s) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == s) return int(i);
  ADD_FAILURE() << "missing " << s;
  return -1;
}

void store_table_move(Search& s, const Board& b, const Move& m, uint8_t bound) {
  TTEntry& slot = s.tt[s.tt_index(b.hash)];
  slot.key = b.hash;
  slot.best_move = m;
  slot.bound = bound;
}

// Captures worth 600 (Nxb5, Bxb5), 0 (Bxf5) and -300 (Nxd5), a quiet queen
// promotion, castling and plenty of quiet moves.
const char* const MIXED = "4k3/P7/4p1p1/1r1p1n2/8/2NB4/8/4K2R w K - 0 1";

struct OrderingTest : testing::Test {
  Search& s = global_search;
  void SetUp() override { s.clear(); }
};

TEST_F(OrderingTest, TableMoveComesFirstAndEachCallProbesOnce) {
  const Board b = start_position();
  const Move a3 = generated(b, "a2a3");
  store_table_move(s, b, a3, BOUND_UPPER);
  MoveList list(b);
  s.order_moves(b, 0, list);
  EXPECT_EQ(list[0], a3);
  EXPECT_EQ(s.tt_hits, 1u);
  EXPECT_EQ(s.tt_misses, 0u);

  // An empty bound is no entry; nor is a key that only shares the slot.
  store_table_move(s, b, a3, BOUND_NONE);
  MoveList again(b);
  s.order_moves(b, 0, again);
  EXPECT_NE(again[0], a3);
  store_table_move(s, b, a3, BOUND_EXACT);
  s.tt[s.tt_index(b.hash)].key = b.hash ^ (HashKey(1) << 40);
  MoveList third(b);
  s.order_moves(b, 0, third);
  EXPECT_NE(third[0], a3);
  EXPECT_EQ(s.tt_hits, 1u);
  EXPECT_EQ(s.tt_misses, 2u);
}

TEST_F(OrderingTest, EmptyListStillProbes) {
  const Board b = start_position();
  MoveList list;
  s.order_moves(b, 0, list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(s.tt_hits + s.tt_misses, 1u);
}

TEST_F(OrderingTest, RanksOfEveryKindOfMove) {
  const Board b = from_fen_string(MIXED, false);
  const int ply = 3;
  store_table_move(s, b, generated(b, "d3c2"), BOUND_EXACT);
  s.mate_killers[ply] = generated(b, "d3e4");
  s.mate_killers[ply - 2] = generated(b, "c3e4");
  s.killers[ply] = generated(b, "c3d5");  // a losing capture (-300) that is a killer
  s.killers[ply - 2] = generated(b, "e1d2");
  s.killers2[ply] = generated(b, "h1h4");
  MoveList list(b);
  const int count = list.count;
  s.order_moves(b, ply, list);
  ASSERT_EQ(list.count, count);
  const std::vector<std::string> got = texts(b, list);
  const std::vector<std::string> head = {
      "d3c2",                // table move 150000
      "d3e4",                // mate killer 125000
      "c3e4",                // mate killer two plies up 124999
      "c3b5", "d3b5",        // 100000 + 600, in generation order
      "a7a8Q",               // quiet queen promotion 75000
      "d3f5",                // even exchange 50000
      "e1d2",                // killer two plies up 24999
      "c3d5",                // killer 25000 on its exchange value -300
      "h1h4",                // second killer 10000
      "e1g1",                // castling 9000
  };
  ASSERT_GE(got.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(got[i], head[i]) << "position " << i;
}

TEST_F(OrderingTest, EntriesTwoPliesUpCountOnlyFromPlyThree) {
  const Board b = from_fen_string(MIXED, false);
  for (int ply = 2; ply <= 4; ++ply) {
    s.clear();
    s.mate_killers[ply - 2] = generated(b, "c3e4");
    s.killers[ply - 2] = generated(b, "e1d2");
    s.killers2[ply - 2] = generated(b, "h1h4");
    MoveList list(b);
    s.order_moves(b, ply, list);
    const std::vector<std::string> got = texts(b, list);
    const int castle = index_of(got, "e1g1");
    const bool consulted = ply >= 3;
    EXPECT_EQ(index_of(got, "c3e4") < castle, consulted) << "ply " << ply;
    EXPECT_EQ(index_of(got, "e1d2") < castle, consulted) << "ply " << ply;
    EXPECT_EQ(index_of(got, "h1h4") < castle, consulted) << "ply " << ply;
  }
}

TEST_F(OrderingTest, LosingCaptureFallsBelowQuietMoves) {
  const Board b = from_fen_string(MIXED, false);
  MoveList list(b);
  s.order_moves(b, 0, list);
  const std::vector<std::string> got = texts(b, list);
  // With no tables every quiet move scores its small piece-square gain.
  EXPECT_EQ(got.back(), "c3d5");
}

TEST_F(OrderingTest, EqualScoresKeepGenerationOrder) {
  // King moves score 0 with empty history tables: nothing may move.
  const Board b = from_fen_string(KINGS_ONLY_FEN, false);
  MoveList generated_order(b);
  MoveList list(b);
  s.order_moves(b, 0, list);
  EXPECT_EQ(texts(b, list), texts(b, generated_order));
}

TEST_F(OrderingTest, HistoryTablesRankQuietMoves) {
  const Board b = from_fen_string(KINGS_ONLY_FEN, false);
  s.mate_history[E1][F1] = 10;
  s.mate_history_max = 10;  // + 600
  s.history[E1][D1] = 10;
  s.history_max = 10;       // + 100
  s.history[E1][E2] = 4;    // + 40
  MoveList generated_order(b);
  MoveList list(b);
  s.order_moves(b, 0, list);
  std::vector<std::string> expected = {"e1f1", "e1d1", "e1e2"};
  for (const std::string& t : texts(b, generated_order))
    if (t != "e1f1" && t != "e1d1" && t != "e1e2") expected.push_back(t);
  EXPECT_EQ(texts(b, list), expected);
}

}  // namespace
