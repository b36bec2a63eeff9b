// Perft against published counts, the take-back walk, divide and the hash
// self-test.  The suite file holds one position a line: FEN ;D1 n ;D2 n ...
// Each depth runs when its count fits the node budget, which is smaller in
// sanitizer and unoptimised builds; TARVOLD_PERFT_MAX_NODES overrides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "tests/unit/test_helpers.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVOLD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define TARVOLD_SANITIZED 1
#endif
#endif

namespace {

uint64_t node_budget() {
  if (const char* env = getenv("TARVOLD_PERFT_MAX_NODES")) return strtoull(env, nullptr, 10);
#if !defined(__OPTIMIZE__)
  return 1000000;
#elif defined(TARVOLD_SANITIZED)
  return 4000000;
#else
  return 16000000;
#endif
}

struct PerftCase {
  int line;
  std::string fen;
  std::vector<uint64_t> counts;  // counts[d - 1] is the count at depth d
};

// Test names print the line number, not the whole record.
void PrintTo(const PerftCase& c, std::ostream* os) { *os << "line " << c.line << ": " << c.fen; }

std::vector<PerftCase> read_suite() {
  std::vector<PerftCase> suite;
  std::ifstream in(TARVOLD_TEST_DATA "/perft.epd");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    PerftCase c{number, trim(line.substr(0, semi)), {}};
    std::istringstream fields(line.substr(semi));
    std::string field;
    while (std::getline(fields, field, ';')) {
      field = trim(field);
      if (field.empty()) continue;
      int depth = 0;
      unsigned long long count = 0;
      if (sscanf(field.c_str(), "D%d %llu", &depth, &count) != 2 ||
          depth != int(c.counts.size()) + 1)
        break;  // depths must run 1, 2, 3, ...
      c.counts.push_back(count);
    }
    suite.push_back(c);
  }
  return suite;
}

const std::vector<PerftCase>& suite() {
  static const std::vector<PerftCase> cases = read_suite();
  return cases;
}

// The deepest depth whose count is at most the budget (0 when none is).
int depth_within(const PerftCase& c, uint64_t budget) {
  int depth = 0;
  while (depth < int(c.counts.size()) && c.counts[depth] <= budget) ++depth;
  return depth;
}

struct PerftSuite : testing::TestWithParam<PerftCase> {};

TEST_P(PerftSuite, PublishedCounts) {
  const PerftCase& c = GetParam();
  const Board b = from_fen_string(c.fen, false);
  EXPECT_EQ(b.perft(0), 1u);
  int depth = depth_within(c, node_budget());
  ASSERT_GT(depth, 0);
  for (int d = 1; d <= depth; ++d) EXPECT_EQ(b.perft(d), c.counts[d - 1]) << "depth " << d;
}

TEST_P(PerftSuite, TakeBackWalkMatchesAndRestoresTheBoard) {
  const PerftCase& c = GetParam();
  Board b = from_fen_string(c.fen, false);
  const Board before = b;
  int depth = depth_within(c, node_budget() / 8);
  ASSERT_GT(depth, 0);
  EXPECT_EQ(b.perft_unapply(depth), c.counts[depth - 1]) << "depth " << depth;
  EXPECT_TRUE(b.same_as(before));
}

TEST_P(PerftSuite, HashSelfTestCountsEveryNode) {
  const PerftCase& c = GetParam();
  const Board b = from_fen_string(c.fen, false);
  int depth = depth_within(c, node_budget() / 32);
  uint64_t nodes = 1;
  for (int d = 1; d <= depth; ++d) nodes += c.counts[d - 1];
  OutputCapture capture;
  int counted = test_hashing(b, depth);
  EXPECT_EQ(capture.out(), "");
  EXPECT_EQ(uint64_t(counted), nodes) << "depth " << depth;
}

std::string case_name(const testing::TestParamInfo<PerftCase>& info) {
  return "line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Epd, PerftSuite, testing::ValuesIn(suite()), case_name);

TEST(PerftSuiteFile, HoldsTheStandardPositions) {
  ASSERT_GE(suite().size(), 6u);
  const char* const standard[6] = {
      START_FEN,
      KIWIPETE_FEN,
      POSITION_3_FEN,
      POSITION_4_FEN,
      POSITION_5_FEN,
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"};
  const uint64_t first_counts[6] = {20, 48, 14, 6, 44, 46};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(suite()[i].fen, standard[i]);
    ASSERT_FALSE(suite()[i].counts.empty());
    EXPECT_EQ(suite()[i].counts[0], first_counts[i]);
  }
  for (const PerftCase& c : suite()) EXPECT_GE(c.counts.size(), 3u) << "line " << c.line;
}

// The key a move would leave, worked out without making it, must be the key
// apply leaves: for every generated move, legal or not, at every node.
void expect_keys_agree(const Board& b, int depth, const std::string& where) {
  MoveList list(b);
  for (int i = 0; i < list.count; ++i) {
    Board copy = b;
    const bool legal = copy.apply(list[i]);
    ASSERT_EQ(b.key_after(list[i]), copy.hash)
        << where << " at " << b.to_fen() << " move " << b.to_coordinate(list[i]);
    if (legal && depth > 1) expect_keys_agree(copy, depth - 1, where);
  }
}

TEST(Perft, KeyAfterAMoveIsTheKeyApplyLeaves) {
  for (const PerftCase& c : suite())
    expect_keys_agree(from_fen_string(c.fen, false), 3, "line " + std::to_string(c.line));
  const char* const odd[] = {
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",        // every castle, rooks taken on corners
      "r3k2r/1P6/8/8/8/8/6p1/R3K2R b KQkq - 0 1",    // promotions onto the corners
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",           // en passant
      "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1",           // en passant for black
      "4k3/8/8/8/8/8/8/4K2R w Kk - 0 1",             // a right whose rook is missing
  };
  for (const char* f : odd) expect_keys_agree(from_fen_string(f, false), 3, f);
}

// ---- Mate, stalemate and negative depths --------------------------------------

TEST(Perft, NoLegalMoveGivesZero) {
  const Board mate = from_fen_string(FOOLS_MATE_FEN, false);
  const Board stalemate = from_fen_string(STALEMATE_FEN, false);
  for (const Board& b : {mate, stalemate}) {
    EXPECT_EQ(b.perft(0), 1u);
    EXPECT_EQ(b.perft(1), 0u);
    EXPECT_EQ(b.perft(3), 0u);
    Board copy = b;
    EXPECT_EQ(copy.perft_unapply(2), 0u);
    OutputCapture capture;
    b.divide(2);
    EXPECT_EQ(capture.err(), "");
  }
}

TEST(Perft, NegativeDepthIsALeaf) {
  Board b = start_position();
  const Board before = b;
  EXPECT_EQ(b.perft(-1), 1u);
  EXPECT_EQ(b.perft(-100), 1u);
  EXPECT_EQ(b.perft_unapply(-1), 1u);
  EXPECT_TRUE(b.same_as(before));
  {
    OutputCapture capture;
    const int counted = test_hashing(b, -1);
    EXPECT_EQ(capture.out(), "");
    EXPECT_EQ(counted, 1);
  }
  for (int depth : {0, -1, -7}) {
    OutputCapture capture;
    b.divide(depth);
    EXPECT_EQ(capture.err(), "") << depth;
  }
}

// ---- Divide -------------------------------------------------------------------------

std::string divide_text(const Board& b, int depth) {
  OutputCapture capture;
  b.divide(depth);
  return capture.err();
}

TEST(Divide, StartPositionDepthOne) {
  EXPECT_EQ(divide_text(start_position(), 1),
            "a2a3 1\na2a4 1\nb2b3 1\nb2b4 1\nc2c3 1\nc2c4 1\nd2d3 1\nd2d4 1\ne2e3 1\ne2e4 1\n"
            "f2f3 1\nf2f4 1\ng2g3 1\ng2g4 1\nh2h3 1\nh2h4 1\nb1a3 1\nb1c3 1\ng1f3 1\ng1h3 1\n");
}

TEST(Divide, LinesCarryTheSubtreeCounts) {
  const Board b = from_fen_string(
      KIWIPETE_FEN, false);
  std::istringstream lines(divide_text(b, 3));
  std::string move;
  uint64_t count = 0, total = 0;
  int n = 0;
  while (lines >> move >> count) {
    Board copy = b;
    const Move m = copy.find_coordinate_move(move);
    ASSERT_NE(m, NULL_MOVE) << move;
    ASSERT_TRUE(copy.apply(m)) << move;
    EXPECT_EQ(count, copy.perft(2)) << move;
    total += count;
    ++n;
  }
  EXPECT_EQ(n, 48);
  EXPECT_EQ(total, 97862u);
}

TEST(Divide, IllegalMovesWriteNoLine) {
  // Castling through f1, the king stepping onto the f-file and the moves of
  // the knight pinned on the e-file are generated but illegal.
  const Board b = from_fen_string("k3rr2/8/8/8/8/8/4N3/4K2R w K - 0 1", false);
  std::string text = divide_text(b, 1);
  for (const char* move : {"e1g1", "e1f1", "e1f2", "e2c1", "e2c3", "e2g3"})
    EXPECT_EQ(text.find(move), std::string::npos) << move;
  EXPECT_NE(text.find("h1h8 1\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  EXPECT_EQ(b.perft(1), 11u);
}

TEST(Divide, PromotionLettersAreUpperCase) {
  const Board b = from_fen_string("8/4P3/8/8/8/k7/8/4K3 w - - 0 1", false);
  std::string text = divide_text(b, 1);
  EXPECT_EQ(text.substr(0, 32), "e7e8R 1\ne7e8N 1\ne7e8B 1\ne7e8Q 1\n");
}

// ---- Hash self-test ---------------------------------------------------------------

TEST(TestHashing, SmallDepthsFromTheStart) {
  const Board b = start_position();
  const struct { int depth, nodes; } cases[] = {{0, 1}, {1, 21}, {2, 421}};
  for (const auto& c : cases) {
    OutputCapture capture;
    const int counted = test_hashing(b, c.depth);
    EXPECT_EQ(capture.out(), "");
    EXPECT_EQ(counted, c.nodes);
  }
}

TEST(TestHashing, WrongKeyIsReportedAtEveryNode) {
  Board b = start_position();
  b.hash ^= 1;  // every copy below inherits the wrong key
  {
    OutputCapture capture;
    const int counted = test_hashing(b, 0);
    EXPECT_EQ(capture.out(), "FAIL at depth: 0\n");
    EXPECT_EQ(counted, 1);  // a failed leaf still counts
  }
  OutputCapture capture;
  const int counted = test_hashing(b, 1);
  std::string expected = "FAIL at depth: 1\n";
  for (int i = 0; i < 20; ++i) expected += "FAIL at depth: 0\n";
  EXPECT_EQ(capture.out(), expected);
  EXPECT_EQ(counted, 20);  // a failed inner node does not count itself
}

}  // namespace
