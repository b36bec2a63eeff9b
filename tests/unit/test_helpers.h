// Small helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/board.h"

inline Board fen(const std::string& text) { return from_fen_string(text, false); }

// The generated move that the coordinate text names, so that its captured
// kind and en-passant flag are the generator's; fails the test when absent.
inline Move generated(const Board& b, const std::string& text) {
  const Move m = b.find_coordinate_move(text);
  if (m == NULL_MOVE) ADD_FAILURE() << "no generated move " << text << " in " << b.to_fen();
  return m;
}

// A file holding exactly the given bytes, removed again at the end of the test.
struct PgnFile {
  std::string path;
  explicit PgnFile(const std::string& text) {
    static int serial = 0;
    // The process id keeps tests that run side by side apart.
    path = testing::TempDir() + "pgn_test_" + std::to_string(getpid()) + "_" +
           std::to_string(++serial) + ".pgn";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  ~PgnFile() { remove(path.c_str()); }
};
