// Move ordering: the table move, mate killers, exchange values, queen
// promotions, killers, castling, the history tables and the stable sort.
#include <gtest/gtest.h>

#include <random>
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

// The quotients of the history terms are taken by multiplying; they must be
// exactly the quotients of a divide instruction for every numerator.
TEST(InvariantDivisor, QuotientsAreExact) {
  const uint64_t top = ~uint64_t(0), half = uint64_t(1) << 63;
  const uint64_t divisors[] = {1, 2, 3, 5, 7, 10, 100, 641, 1000003, uint64_t(1) << 32,
                               (uint64_t(1) << 32) + 1, half - 1, half, half + 1, top - 1, top};
  std::mt19937_64 random(20261226);
  for (uint64_t d : divisors) {
    InvariantDivisor by;
    by.set(d);
    const uint64_t numerators[] = {0, 1, d - 1, d, d + 1, 2 * d, top / d * d, top / d * d - 1,
                                   half, top - 1, top};
    for (uint64_t n : numerators) ASSERT_EQ(by.divide(n), n / d) << n << " / " << d;
    for (int i = 0; i < 2000; ++i) {
      const uint64_t n = random() >> (i % 64);
      ASSERT_EQ(by.divide(n), n / d) << n << " / " << d;
    }
  }
  for (int i = 0; i < 2000; ++i) {
    const uint64_t d = (random() >> (i % 64)) | 1, n = random();
    InvariantDivisor by;
    by.set(d);
    ASSERT_EQ(by.divide(n), n / d) << n << " / " << d;
  }
}

// Mate history counts down from 0 and wraps, so its entries, their products
// with the weight and the maximum can be anywhere in the 64-bit range.
TEST_F(OrderingTest, HistoryTermsOfAnySizeAreTheQuotientsOfTheRules) {
  const Board b = from_fen_string(KINGS_ONLY_FEN, false);
  const uint64_t top = ~uint64_t(0);
  const struct { uint64_t mate_entry, mate_max, entry, max; } cases[] = {
      {10, 10, 4, 10},
      {top - 3, top - 3, 1, 3},
      {top - (uint64_t(1) << 40), top - 5, uint64_t(1) << 62, (uint64_t(1) << 62) + 1},
      {(top / 600) + 7, top / 599, top / 100 + 1, top},
      {5, 1, 3, 1},
  };
  MoveList list(b);
  for (const auto& c : cases) {
    s.clear();
    for (int i = 0; i < list.count; ++i) {
      s.mate_history[list[i].from][list[i].to] = c.mate_entry >> i;
      s.history[list[i].from][list[i].to] = c.entry >> i;
    }
    s.mate_history_max = c.mate_max;
    s.history_max = c.max;
    int32_t scores[256];
    s.score_moves(b, 0, list, NULL_MOVE, scores);
    for (int i = 0; i < list.count; ++i) {
      const uint64_t terms = (c.mate_entry >> i) * 600 / c.mate_max + (c.entry >> i) * 100 / c.max;
      EXPECT_EQ(scores[i], int32_t(uint32_t(terms))) << b.to_coordinate(list[i]);
    }
  }
}

// Picking the best remaining move each time must give the stable sort's order.
TEST(PickOrder, GivesTheOrderOfTheStableSort) {
  const Board b = from_fen_string(KIWIPETE_FEN, false);
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    MoveList sorted(b), picked(b);
    int32_t scores[256], keys_from[256];
    const int spread = 1 + round % 9;  // few distinct scores: many ties
    for (int i = 0; i < sorted.count; ++i)
      scores[i] = keys_from[i] = int32_t(random() % spread) * (round % 2 ? 1 : -70000);
    sort_by_score(sorted, scores);
    PickOrder order;
    order.set(keys_from, 0, picked.count);
    for (int i = 0; i < picked.count; ++i) {
      order.pick(picked, i);
      ASSERT_EQ(b.to_coordinate(picked[i]), b.to_coordinate(sorted[i])) << "round " << round;
    }
  }
}

// A node that searches its table move before ordering the rest scores them
// with the history values from before that search.
TEST_F(OrderingTest, SnapshotScoresAsTheTablesStoodWhenTaken) {
  const Board b = from_fen_string(MIXED, false);
  MoveList list(b);
  for (int i = 0; i < list.count; ++i) {
    s.history[list[i].from][list[i].to] = 3 * i + 1;
    s.mate_history[list[i].from][list[i].to] = ~uint64_t(0) - 5 * i;
  }
  s.history_max = 3 * list.count;
  s.mate_history_max = ~uint64_t(0) - 1;
  int32_t before[256], later[256], live[256];
  s.score_moves(b, 0, list, NULL_MOVE, before);
  HistorySnapshot snapshot;
  s.take_history_snapshot(list, snapshot);
  for (int i = 0; i < list.count; ++i) {
    s.history[list[i].from][list[i].to] = 1000 - i;
    s.mate_history[list[i].from][list[i].to] = 7 * i;
  }
  s.history_max = 1000;
  s.mate_history_max = 7 * list.count;
  s.score_moves(b, 0, list, NULL_MOVE, later, &snapshot);
  s.score_moves(b, 0, list, NULL_MOVE, live);
  int differ = 0;
  for (int i = 0; i < list.count; ++i) {
    EXPECT_EQ(later[i], before[i]) << b.to_coordinate(list[i]);
    differ += live[i] != before[i];
  }
  EXPECT_GT(differ, 10);
}

TEST(MoveToFront, KeepsTheOthersInOrder) {
  const Board b = start_position();
  const MoveList generated(b);
  for (int at : {0, 1, 7, generated.count - 1}) {
    MoveList list = generated;
    ASSERT_TRUE(move_to_front(list, generated[at]));
    EXPECT_EQ(b.to_coordinate(list[0]), b.to_coordinate(generated[at]));
    int k = 1;
    for (int i = 0; i < generated.count; ++i)
      if (i != at) {
        EXPECT_EQ(b.to_coordinate(list[k++]), b.to_coordinate(generated[i]));
      }
  }
  MoveList list = generated;
  EXPECT_FALSE(move_to_front(list, NULL_MOVE));
  for (int i = 0; i < generated.count; ++i)
    EXPECT_EQ(b.to_coordinate(list[i]), b.to_coordinate(generated[i]));
}

}  // namespace
