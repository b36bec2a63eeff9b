// Small helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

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
