// Statistics learnt from a PGN collection: piece-square values printed as
// source text, and win rates by material balance with Simple Good-Turing
// smoothing of the counts.
#include "frontend/generators.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <vector>

namespace {

const int PRINT_WIDTH_PSQ = 5;
const int PRINT_WIDTH_MSTATS = 10;
const int MSTATS_PRECISION = 4;
const int QUIET_RUN = 5;  // positions reached by this many non-captures count
const int MAX_BALANCE = 200;

// The position a game's moves were read from: the "FEN" tag when there is one.
// False when that tag does not parse (the reader has then read no moves).
bool game_start(const PgnGame& game, Board& board) {
  auto fen = game.tags.find("FEN");
  if (fen == game.tags.end()) {
    board = start_position();
    return true;
  }
  try {
    board = from_fen_string(fen->second, false);
  } catch (const ErrorText&) {
    return false;
  }
  return true;
}

// Adds one piece at its side-relative square and at the file mirror of it.
void count_piece(double table[6][64], Kind k, Square relative) {
  table[k][relative] += 1;
  table[k][relative ^ 7] += 1;
}

// Without this a missing file would look like an empty collection.
void report_unopened(const std::string& path) {
  std::cerr << "Cannot open PGN file: " << path << "\n";
}

double score_or_zero(double p) {
  const double s = probability_to_score(p);
  return is_nan(s) ? 0 : s;
}

}  // namespace

// ---- Piece-square tables ---------------------------------------------------

PsqStats::PsqStats(const std::string& path)
    : positions(0), wins(0), losses(0), draws(0) {
  for (int k = 0; k < 6; ++k)
    for (int sq = 0; sq < 64; ++sq) {
      occurrences[k][sq] = 0;
      occurrences_won[k][sq] = 0;
      occurrences_lost[k][sq] = 0;
      occurrences_drawn[k][sq] = 0;
    }
  reader.open(path.c_str());
}

void PsqStats::add_games() {
  if (!reader.file) return;  // nothing to read from a path that did not open
  for (;;) {
    const PgnGame game = reader.read_game();
    if (reader.state == PGN_NO_MORE_GAMES) return;
    Board board;
    if (game.moves.empty() || !game_start(game, board)) continue;
    for (const Move& m : game.moves) {
      add_position(board, game);
      if (!board.apply(m)) break;
    }
  }
}

void PsqStats::add_position(const Board& b, const PgnGame& game) {
  const int32_t r = game.result;
  positions += 4;
  for (Color side = WHITE; side <= BLACK; ++side) {
    if (r == side) wins += 2;
    else if (r == opposite(side)) losses += 2;
    else if (r == -1) draws += 2;
  }
  for (Color side = WHITE; side <= BLACK; ++side) {
    // Black is seen from its own first rank.
    const int flip = side == WHITE ? 0 : 56;
    for (Kind k = PAWN; k <= KING; ++k) {
      Bitboard pieces = b.pieces(side, k);
      while (pieces) {
        const Square sq = first_bit(pieces);
        clear_bit(pieces, sq);
        const Square relative = sq ^ flip;
        count_piece(occurrences, k, relative);
        if (r == side) count_piece(occurrences_won, k, relative);
        else if (r == opposite(side)) count_piece(occurrences_lost, k, relative);
        else if (r == -1) count_piece(occurrences_drawn, k, relative);
      }
    }
  }
}

void PsqStats::print_kind(Kind k) {
  std::cout << "  // " << k << "\n";
  std::cout << "  { " << "\n";
  std::cout << std::fixed << std::setprecision(0);
  for (int rank = 7; rank >= 0; --rank) {
    std::cout << "  ";
    for (int file = 0; file < 8; ++file) {
      const int sq = 8 * rank + file;
      const double share = occurrences[k][sq] / positions;
      const double pw = (occurrences_won[k][sq] / wins) * 0.5 / share;
      const double pd = (occurrences_drawn[k][sq] / draws) * 0.5 / share;
      const double a = score_or_zero(pw);
      const double d = score_or_zero(pd);
      double v = (2 * a + d) / 3;
      if (is_nan(v)) v = 0;
      std::cout << std::setw(PRINT_WIDTH_PSQ) << v;
      if (sq != 7) std::cout << ",";
    }
    std::cout << "\n";
  }
  std::cout << "  }";
}

void PsqStats::print_tables() {
  add_games();
  std::cout << "const int Eval::piece_square_table[6][64] =" << "\n";
  std::cout << "{" << "\n";
  for (Kind k = PAWN; k <= KING; ++k) {
    print_kind(k);
    std::cout << (k < KING ? ",\n\n" : "\n");
  }
  std::cout << "};" << "\n";
}

void gen_psq(const std::string& path) {
  PsqStats stats(path);
  if (!stats.reader.file) {
    report_unopened(path);
    return;
  }
  stats.print_tables();
}

// ---- Histograms --------------------------------------------------------------

double Histogram::get(int64_t key) const {
  auto it = bins.find(key);
  return it == bins.end() ? 0.0 : it->second;
}

void Histogram::set(int64_t key, double x) {
  if (x == 0.0) return;
  bins[key] = x;
}

void Histogram::increment(int64_t key) { set(key, get(key) + 1); }

void Histogram::average_transform() {
  if (bins.size() < 2) return;
  std::vector<int64_t> keys;
  std::vector<double> values;
  for (const auto& bin : bins) {
    keys.push_back(bin.first);
    values.push_back(bin.second);
  }
  const size_t n = keys.size();
  for (size_t i = 0; i < n; ++i) {
    double z;
    if (i == 0) z = values[0] / double(keys[1] - keys[0]);
    else if (i == n - 1) z = values[i] / double(keys[i] - keys[i - 1]);
    else z = 2 * values[i] / double(keys[i + 1] - keys[i - 1]);
    bins[keys[i]] = z;
  }
}

void Histogram::fit_log_log(double& intercept, double& slope) const {
  // With fewer than two entries the sums below give 0 / 0, a NaN slope.
  const double n = double(bins.size());
  double sum_x = 0, sum_y = 0;
  for (const auto& bin : bins) {
    sum_x += std::log(double(bin.first));
    sum_y += std::log(bin.second);
  }
  const double mx = sum_x / n, my = sum_y / n;
  double sxy = 0, sxx = 0;
  for (const auto& bin : bins) {
    const double dx = std::log(double(bin.first)) - mx;
    const double dy = std::log(bin.second) - my;
    sxy += dx * dy;
    sxx += dx * dx;
  }
  slope = sxy / sxx;
  intercept = my - slope * mx;
}

void Histogram::smooth_good_turing() {
  Histogram counts_of_counts;
  for (const auto& bin : bins) counts_of_counts.increment(int64_t(bin.second));
  counts_of_counts.average_transform();
  double intercept, slope;
  counts_of_counts.fit_log_log(intercept, slope);
  for (auto& bin : bins) {
    const double r = bin.second;
    bin.second = r * std::pow(1 + 1 / r, slope + 1);
  }
}

double probability_to_score(double p) { return std::log(p / (1 - p)) / 0.01182; }

// ---- Win rates by material balance -----------------------------------------

namespace {

// Counts the balances of the positions reached by a run of quiet moves of a
// decisive game, from the point of view of the side that won and of the side
// that lost.
void add_balances(const PgnGame& game, Histogram& won, Histogram& lost) {
  Board board;
  if (!game_start(game, board)) return;
  int quiet_moves = 0;
  for (const Move& m : game.moves) {
    if (m.is_capture()) {
      quiet_moves = 0;
    } else if (++quiet_moves >= QUIET_RUN) {
      const int64_t v = board.material;
      const int64_t winner_ahead = game.result == WHITE ? v : -v;
      won.increment(winner_ahead);
      lost.increment(-winner_ahead);
    }
    if (!board.apply(m)) return;
  }
}

}  // namespace

void gen_mstats(const std::string& path) {
  PgnReader reader;
  reader.open(path.c_str());
  if (!reader.file) {
    report_unopened(path);
    return;
  }
  // The drawn histogram stays empty: the shares are of decisive games only,
  // and a draw (or a game without a result) says nothing about who converts
  // a material edge.
  Histogram won, lost, drawn;
  for (;;) {
    const PgnGame game = reader.read_game();
    if (reader.state == PGN_NO_MORE_GAMES) break;
    if (game.result == WHITE || game.result == BLACK) add_balances(game, won, lost);
  }
  won.smooth_good_turing();
  lost.smooth_good_turing();
  drawn.smooth_good_turing();
  std::cout << std::fixed << std::setprecision(MSTATS_PRECISION);
  for (int64_t v = -MAX_BALANCE; v <= MAX_BALANCE; ++v) {
    const double w = won.get(v);
    const double t = won.get(v) + lost.get(v) + drawn.get(v);
    if (t > 0 && w > 0)
      std::cout << std::setw(PRINT_WIDTH_MSTATS) << v << std::setw(PRINT_WIDTH_MSTATS) << w / t
                << "\n";
  }
  reader.close();
}
