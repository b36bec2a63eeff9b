// The statistics generators GENPSQ and GENMSTATS.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "frontend/pgn.h"

// The reader member cannot be copied, so neither can this struct. The tallies are doubles, so
// ratios between them need no cast.
struct PsqStats {
  PgnReader reader;
  double positions;
  double wins;
  double losses;
  double draws;
  // Indexed by kind, then square, like the three tables below it.
  double occurrences[6][64];
  double occurrences_won[6][64];
  double occurrences_lost[6][64];
  double occurrences_drawn[6][64];

  explicit PsqStats(const std::string& path);
  void add_games();
  void add_position(const Board& b, const PgnGame& game);
  void print_kind(Kind k);
  void print_tables();
};

struct Histogram {
  // The map keeps its keys sorted, so a walk over the bins goes from the lowest key to the
  // highest.
  std::map<int64_t, double> bins;

  double get(int64_t key) const;
  void set(int64_t key, double x);
  void increment(int64_t key);
  void average_transform();
  void fit_log_log(double& intercept, double& slope) const;
  void smooth_good_turing();
};

double probability_to_score(double p);
void gen_psq(const std::string& path);
void gen_mstats(const std::string& path);
