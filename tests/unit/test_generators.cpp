// Histogram smoothing, the score scale and the piece-square counters of the
// statistics generators.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/generators.h"
#include "tests/unit/test_helpers.h"

namespace {

const std::string SMALL_PGN = std::string(TARVOLD_TEST_DATA) + "/gen_small.pgn";

Histogram make_histogram(std::initializer_list<std::pair<const int64_t, double>> entries) {
  Histogram h;
  h.bins = std::map<int64_t, double>(entries);
  return h;
}

TEST(Histogram, SetIgnoresZeroAndGetDefaultsToZero) {
  Histogram h;
  h.set(5, 0.0);
  EXPECT_TRUE(h.bins.empty());
  EXPECT_EQ(0.0, h.get(5));
  h.set(5, 2.5);
  h.set(5, 0.0);  // an existing entry keeps its value
  EXPECT_EQ(2.5, h.get(5));
  h.increment(-7);
  h.increment(-7);
  EXPECT_EQ(2.0, h.get(-7));
  EXPECT_EQ(2u, h.bins.size());
}

TEST(Histogram, AverageTransformDividesByNeighbourGaps) {
  Histogram h = make_histogram({{1, 10}, {2, 4}, {4, 1}});
  h.average_transform();
  ASSERT_EQ(3u, h.bins.size());
  EXPECT_DOUBLE_EQ(10.0, h.get(1));       // 10 / (2 - 1)
  EXPECT_DOUBLE_EQ(8.0 / 3.0, h.get(2));  // 2 * 4 / (4 - 1)
  EXPECT_DOUBLE_EQ(0.5, h.get(4));        // 1 / (4 - 2)
}

TEST(Histogram, AverageTransformLeavesASingleEntry) {
  Histogram h = make_histogram({{3, 7}});
  h.average_transform();
  EXPECT_EQ(7.0, h.get(3));
}

TEST(Histogram, FitLogLogRecoversAPowerLaw) {
  // value = 8 / key: ln value = ln 8 - 1 * ln key.
  Histogram h = make_histogram({{1, 8}, {2, 4}, {4, 2}});
  double intercept = 0, slope = 0;
  h.fit_log_log(intercept, slope);
  EXPECT_NEAR(-1.0, slope, 1e-12);
  EXPECT_NEAR(std::log(8.0), intercept, 1e-12);
}

TEST(Histogram, FitLogLogOfOneEntryHasNoSlope) {
  Histogram h = make_histogram({{4, 1}});
  double intercept = 0, slope = 0;
  h.fit_log_log(intercept, slope);
  EXPECT_TRUE(std::isnan(slope));
}

TEST(Histogram, SmoothGoodTuring) {
  struct Case {
    const char* name;
    Histogram before;
    Histogram after;
  };
  const Case cases[] = {
      // Counts of counts {2: 1, 3: 1}, averaged to {2: 1, 3: 1}: slope 0, so
      // every r becomes r * (1 + 1/r) = r + 1.
      {"flat", make_histogram({{0, 2}, {100, 3}}), make_histogram({{0, 3}, {100, 4}})},
      // Counts of counts {1: 2, 4: 1}, averaged to {1: 2/3, 4: 1/3}: slope
      // ln(1/2) / ln 4 = -0.5, so r becomes r * sqrt(1 + 1/r) = sqrt(r (r + 1)).
      {"falling", make_histogram({{-100, 1}, {0, 4}, {100, 1}}),
       make_histogram({{-100, std::sqrt(2.0)}, {0, std::sqrt(20.0)}, {100, std::sqrt(2.0)}})},
  };
  for (const Case& c : cases) {
    Histogram h = c.before;
    h.smooth_good_turing();
    ASSERT_EQ(c.after.bins.size(), h.bins.size()) << c.name;
    for (const auto& bin : c.after.bins)
      EXPECT_NEAR(bin.second, h.get(bin.first), 1e-12) << c.name << " key " << bin.first;
  }
}

TEST(Histogram, SmoothGoodTuringOfEqualCountsIsNotANumber) {
  Histogram h = make_histogram({{-100, 2}, {100, 2}});
  h.smooth_good_turing();
  ASSERT_EQ(2u, h.bins.size());
  EXPECT_TRUE(std::isnan(h.get(-100)));
  EXPECT_TRUE(std::isnan(h.get(100)));
}

TEST(ProbabilityToScore, LogOddsOverTheScale) {
  EXPECT_EQ(0.0, probability_to_score(0.5));
  EXPECT_NEAR(92.9452, probability_to_score(0.75), 1e-4);  // ln 3 / 0.01182
  EXPECT_NEAR(-92.9452, probability_to_score(0.25), 1e-4);
  EXPECT_TRUE(std::isinf(probability_to_score(0.0)) && probability_to_score(0.0) < 0);
  EXPECT_TRUE(std::isinf(probability_to_score(1.0)) && probability_to_score(1.0) > 0);
  EXPECT_TRUE(std::isnan(probability_to_score(1.5)));
}

TEST(PsqStats, AddPositionCountsBothViews) {
  struct Case {
    int32_t result;
    double wins, losses, draws;
    double won_b1, lost_b1, drawn_b1;  // at the side-relative b1 (and g1)
  };
  // A white knight on b1 and a black one on b8: both side-relative b1.
  const Case cases[] = {
      {0, 2, 2, 0, 1, 1, 0},    // white won: white's knight won, black's lost
      {1, 2, 2, 0, 1, 1, 0},    // black won: the other way round
      {-1, 0, 0, 4, 0, 0, 2},   // drawn: both in the drawn table
      {-2, 0, 0, 0, 0, 0, 0},   // no result: only the occurrences
  };
  const Board b = from_fen_string("1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1", false);
  for (const Case& c : cases) {
    auto stats = std::make_unique<PsqStats>("/nonexistent/none.pgn");
    PgnGame game;
    game.result = c.result;
    stats->add_position(b, game);
    SCOPED_TRACE(c.result);
    EXPECT_EQ(4.0, stats->positions);
    EXPECT_EQ(c.wins, stats->wins);
    EXPECT_EQ(c.losses, stats->losses);
    EXPECT_EQ(c.draws, stats->draws);
    for (Square sq : {1, 6}) {
      EXPECT_EQ(2.0, stats->occurrences[KNIGHT][sq]);
      EXPECT_EQ(c.won_b1, stats->occurrences_won[KNIGHT][sq]);
      EXPECT_EQ(c.lost_b1, stats->occurrences_lost[KNIGHT][sq]);
      EXPECT_EQ(c.drawn_b1, stats->occurrences_drawn[KNIGHT][sq]);
    }
    EXPECT_EQ(0.0, stats->occurrences[KNIGHT][57]);  // black is seen from its own side
    EXPECT_EQ(2.0, stats->occurrences[KING][4]);
    EXPECT_EQ(2.0, stats->occurrences[KING][3]);
  }
}

// The collection: seven games, one cut by an illegal move (2. Ke3, after
// 1. e4 e5: two positions, no result) and one starting from a FEN tag.
// Positions counted per game: 7 + 11 + 8 + 6 + 4 + 2 + 5 = 43.
TEST(PsqStats, CountsTheSmallCollection) {
  auto stats = std::make_unique<PsqStats>(SMALL_PGN);
  OutputCapture capture;  // the reader reports the broken game
  stats->add_games();
  const std::string errors = capture.err();
  EXPECT_NE(std::string::npos, errors.find("Parse error reading PGN:from_san: failed parsing Ke3"));
  EXPECT_EQ(172.0, stats->positions);  // 4 * 43
  // Decisive games have 7 + 11 + 4 + 5 = 27 positions, drawn ones 8 + 6 = 14.
  EXPECT_EQ(54.0, stats->wins);
  EXPECT_EQ(54.0, stats->losses);
  EXPECT_EQ(56.0, stats->draws);
  // Kings on their home squares (relative e1, and d1 by the mirror): the
  // scholar's mate 7 + 7, the game with castling 9 (white, until O-O) + 11,
  // the drawn games 16 + 12, the fool's mate 8, the broken game 4, the FEN
  // game 1 + 2 (white's king leaves at once, black's after one move).
  EXPECT_EQ(77.0, stats->occurrences[KING][4]);
  EXPECT_EQ(77.0, stats->occurrences[KING][3]);
  EXPECT_EQ(23.0, stats->occurrences_won[KING][4]);    // 7 + 11 + 4 + 1
  EXPECT_EQ(22.0, stats->occurrences_lost[KING][4]);   // 7 + 9 + 4 + 2
  EXPECT_EQ(28.0, stats->occurrences_drawn[KING][4]);  // 16 + 12
  // Only the FEN game brings a king to relative c3: white's king on c3 twice,
  // black's on c6 once (c6 seen from black's side is c3).
  EXPECT_EQ(3.0, stats->occurrences[KING][18]);
  EXPECT_EQ(2.0, stats->occurrences_won[KING][18]);
  EXPECT_EQ(1.0, stats->occurrences_lost[KING][18]);
  // Rook-file pawns never move: four per position of the 38 positions from
  // the start position, plus white's a2 pawn in the five of the FEN game.
  EXPECT_EQ(157.0, stats->occurrences[PAWN][8]);
  // Castling puts white's king on g1 (and b1 by the mirror) in two positions.
  EXPECT_EQ(2.0, stats->occurrences[KING][6]);
  EXPECT_EQ(2.0, stats->occurrences_lost[KING][1]);
}

TEST(PsqStats, PathThatCannotBeOpenedEndsAtOnce) {
  auto stats = std::make_unique<PsqStats>("/nonexistent/none.pgn");
  stats->add_games();
  EXPECT_EQ(0.0, stats->positions);
}

// The printed table row by row: rank 8 first, eight fields of width 5.
std::vector<std::string> table_rows(const std::string& text, const std::string& kind) {
  std::vector<std::string> rows;
  size_t at = text.find("  // " + kind + "\n  { \n");
  if (at == std::string::npos) return rows;
  at = text.find('\n', text.find("  { \n", at) + 4) + 1;
  for (int r = 0; r < 8; ++r) {
    const size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

std::string field(const std::vector<std::string>& rows, int rank, int file) {
  // "  " then fields of five characters, each but the table's last with a comma.
  return rows.at(7 - rank).substr(2 + 6 * file, 5);
}

TEST(GenPsq, PrintsTheHandComputedValues) {
  OutputCapture capture;  // also puts back the number format gen_psq leaves
  gen_psq(SMALL_PGN);
  const std::string text = capture.out();
  // positions 172, wins 54, draws 56 (see CountsTheSmallCollection).
  // King on relative e1: occurrences 77, won 23, drawn 28; share = 77/172;
  //   pw = (23/54) * 0.5 / share = 0.47571, a = ln(pw / (1 - pw)) / 0.01182 = -8.2266
  //   pd = (28/56) * 0.5 / share = 0.55844, d = 19.8680
  //   v = (2a + d) / 3 = 1.14, printed "    1".
  // Knight on relative b1 (white's b1 and g1 knights, black's b8 and g8):
  //   occurrences 24 + 25 + 25 + 19 + 16 + 8 = 117 over the six games from the
  //   start position, won 14 + 17 + 8 = 39, drawn 25 + 19 = 44;
  //   pw = 0.53086, a = 10.4580; pd = 0.57753, d = 26.4515; v = 15.79, printed "   16".
  // King on relative c3 (only in the FEN game, which white won): occurrences 3,
  //   won 2, drawn 0: pw = (2/54) * 0.5 / (3/172) = 1.06 > 1 gives a NaN, taken
  //   as 0; pd = 0 gives minus infinity, so v is minus infinity: " -inf".
  // Rank 1 of the pawn table: no pawn ever stood there, 0 / 0 is taken as 0.
  const std::vector<std::string> king = table_rows(text, "KING");
  const std::vector<std::string> knight = table_rows(text, "KNIGHT");
  const std::vector<std::string> pawn = table_rows(text, "PAWN");
  ASSERT_EQ(8u, king.size());
  ASSERT_EQ(8u, knight.size());
  ASSERT_EQ(8u, pawn.size());
  EXPECT_EQ("    1", field(king, 0, 4));
  EXPECT_EQ("    1", field(king, 0, 3));  // the file mirror
  EXPECT_EQ("   16", field(knight, 0, 1));
  EXPECT_EQ("   16", field(knight, 0, 6));
  EXPECT_EQ(" -inf", field(king, 2, 2));
  for (int file = 0; file < 8; ++file) EXPECT_EQ("    0", field(pawn, 0, file));
  EXPECT_EQ("      0,    0,    0,    0,    0,    0,    0,    0", pawn[7]);  // no comma at the end
}

// A pawn move onto the last rank without its piece names no move: the game is
// reported and left, so no pawn ever stands on the last rank of the tables.
TEST(GenPsq, PromotionWithoutItsPieceEndsTheGame) {
  const PgnFile file(
      "[FEN \"k7/4P3/8/8/8/8/8/K7 w - - 0 1\"]\n1. e8 Kb7 2. Kb1 Kc7 1-0\n\n"
      "[FEN \"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n1. Kd2 Kd7 2. bxa8 Kc7 1-0\n");
  OutputCapture capture;
  gen_psq(file.path);
  const std::string err = capture.err();
  const std::vector<std::string> pawn = table_rows(capture.out(), "PAWN");
  ASSERT_EQ(8u, pawn.size());
  for (int file = 0; file < 8; ++file) {
    EXPECT_EQ("    0", field(pawn, 0, file));
    EXPECT_EQ("    0", field(pawn, 7, file));
  }
  EXPECT_NE(std::string::npos, err.find("Parse error reading PGN:from_san: failed parsing e8\n"));
  EXPECT_NE(std::string::npos, err.find("Parse error reading PGN:from_san: failed parsing bxa8\n"));
}

// Standard output and standard error of one generator run.
struct GenOutput {
  std::string out, err;
};

GenOutput run_generator(void (*generator)(const std::string&), const std::string& path) {
  OutputCapture capture;  // also puts back the number format the generators leave
  generator(path);
  GenOutput o;
  o.err = capture.err();
  o.out = capture.out();
  return o;
}

TEST(GenMstats, PrintsTheSmoothedSharesOfDecisiveGames) {
  // Positions after five quiet moves, by balance (white minus black), seen
  // from the winner (won) and from the loser (lost):
  //   scholar's mate, white won: e4 e5 Bc4 Nc6 are quiet, so the positions
  //     before Qh5 and before Nf6 count, both at 0; Qxf7# captures.
  //     won {0: 2}, lost {0: 2}.
  //   the castling game, black won: dxe4 restarts the run, then Nf3 Nf6 Bc4
  //     e6 are quiet, so the positions before O-O, Be7 and d3 count, white a
  //     pawn down (-100): won {100: 3}, lost {-100: 3}.
  //   the fool's mate has only four moves; the broken game has no result.
  //   the FEN game, white won: before Kb4 white is two pawns up (+200):
  //     won {200: 1}, lost {-200: 1}.
  //   the two drawn games add nothing.
  // Won {0: 2, 100: 3, 200: 1}: counts of counts {1: 1, 2: 1, 3: 1}, averaged
  //   to 1/1, 2*1/2, 1/1 = {1: 1, 2: 1, 3: 1}; ln 1 = 0 everywhere, so the
  //   slope is 0 and every r becomes r * (1 + 1/r)^1 = r + 1:
  //   {0: 3, 100: 4, 200: 2}.  Lost likewise {-200: 2, -100: 4, 0: 3}.
  // Drawn stays empty.  Shares w / (won + lost + drawn), where w > 0:
  //   0: 3 / (3 + 3) = 0.5; 100: 4 / 4 = 1; 200: 2 / 2 = 1.
  //   -200 and -100 have no won value and give no line.
  const GenOutput o = run_generator(gen_mstats, SMALL_PGN);
  EXPECT_EQ(
      "         0    0.5000\n"
      "       100    1.0000\n"
      "       200    1.0000\n",
      o.out);
  EXPECT_NE(std::string::npos, o.err.find("Parse error reading PGN:from_san: failed parsing Ke3"));
}

TEST(GenMstats, DrawnGamesChangeNoShare) {
  // The decisive games of the small collection, with draws full of quiet
  // positions at 0 and +100 before, between and after them.
  const std::string decisive[] = {
      "[Result \"1-0\"]\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n\n",
      "[Result \"0-1\"]\n1. e4 d5 2. Nc3 dxe4 3. Nf3 Nf6 4. Bc4 e6 5. O-O Be7 6. d3 0-1\n\n",
      "[FEN \"4k3/8/8/8/8/8/PP6/4K3 w - - 0 1\"]\n[Result \"1-0\"]\n"
      "1. Kd2 Kd7 2. Kc3 Kc6 3. Kb4 1-0\n\n",
  };
  const std::string draw =
      "[Result \"1/2-1/2\"]\n1. e4 d5 2. exd5 Nf6 3. Nf3 Bg4 4. Be2 e6 5. O-O Be7 1/2-1/2\n\n"
      "[Result \"1/2-1/2\"]\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1/2-1/2\n\n";
  const PgnFile decisive_only(decisive[0] + decisive[1] + decisive[2]);
  const PgnFile with_draws(draw + decisive[0] + draw + decisive[1] + decisive[2] + draw);
  const GenOutput expected = run_generator(gen_mstats, decisive_only.path);
  const GenOutput actual = run_generator(gen_mstats, with_draws.path);
  EXPECT_EQ("         0    0.5000\n"
            "       100    1.0000\n"
            "       200    1.0000\n",
            expected.out);
  EXPECT_EQ(expected.out, actual.out);
  EXPECT_EQ("", actual.err);
}

// A missing file and a directory (which opens, but cannot be read).
TEST(Generators, PathThatCannotBeOpenedIsReported) {
  const struct {
    const char* name;
    void (*generator)(const std::string&);
  } cases[] = {{"genpsq", gen_psq}, {"genmstats", gen_mstats}};
  for (const auto& c : cases)
    for (const std::string& path :
         {std::string("/nonexistent/none.pgn"), std::string(TARVOLD_TEST_DATA)}) {
      const GenOutput o = run_generator(c.generator, path);
      EXPECT_EQ("", o.out) << c.name << " " << path;
      EXPECT_EQ("Cannot open PGN file: " + path + "\n", o.err) << c.name << " " << path;
    }
}

}  // namespace
