// Small helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/board.h"

inline Board fen(const std::string& text) { return from_fen_string(text, false); }

// The generated move that the coordinate text names (either case of
// promotion letter), so that its captured
// kind and en-passant flag are the generator's; fails the test when absent.
inline Move generated(const Board& b, const std::string& text) {
  const Move wanted = b.from_coordinate(text);
  MoveList list(b);
  for (int i = 0; i < list.count; ++i)
    if (list[i] == wanted) return list[i];
  ADD_FAILURE() << "no generated move " << text << " in " << b.to_fen();
  return NULL_MOVE;
}
