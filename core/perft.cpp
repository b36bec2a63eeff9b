// Walks over the legal move tree: perft counts, divide, and the hash self-test.
#include <iostream>

#include "core/board.h"

uint64_t Board::perft(int depth) const {
  if (depth <= 0) return 1;
  MoveList list(*this);
  uint64_t sum = 0;
  for (int i = 0; i < list.count; ++i) {
    Board copy = *this;
    if (copy.apply(list[i])) sum += copy.perft(depth - 1);
  }
  return sum;
}

uint64_t Board::perft_unapply(int depth) {
  if (depth <= 0) return 1;
  MoveList list(*this);
  uint64_t sum = 0;
  for (int i = 0; i < list.count; ++i) {
    Undo u;
    if (apply_with_undo(list[i], u)) sum += perft_unapply(depth - 1);
    unapply(list[i], u);
  }
  return sum;
}

void Board::divide(int depth) const {
  if (depth < 1) return;
  MoveList list(*this);
  for (int i = 0; i < list.count; ++i) {
    Board copy = *this;
    if (copy.apply(list[i]))
      std::cerr << to_coordinate(list[i]) << " " << copy.perft(depth - 1) << "\n";
  }
}

int test_hashing(const Board& b, int depth) {
  MoveList list(b);
  bool passed = b.compute_hash() == b.hash;
  if (!passed) std::cout << "FAIL at depth: " << depth << "\n";
  if (depth <= 0) return 1;
  int count = passed ? 1 : 0;
  for (int i = 0; i < list.count; ++i) {
    Board copy = b;
    if (copy.apply(list[i])) count += test_hashing(copy, depth - 1);
  }
  return count;
}
