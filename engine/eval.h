// Static evaluation and the pawn hash table.
#pragma once

#include <cstdint>

#include "core/board.h"

struct PawnEntry {
  uint64_t key;
  int16_t score;
};

struct PawnTable {
  uint64_t size;
  PawnEntry* entries;
  uint64_t hits;
  uint64_t misses;
  uint64_t stores;
  uint64_t collisions;

  PawnTable();
  ~PawnTable();
  PawnTable(const PawnTable&) = delete;
  PawnTable& operator=(const PawnTable&) = delete;

  bool probe(HashKey key, int16_t& score);
  void store(HashKey key, int16_t score);
  // Has every page of the table provided now; the entries stay as they are.
  void provide_pages();
};

extern PawnTable pawn_table;

struct Eval {
  // The piece-square values live with the board, whose sums rest on them.
  static constexpr const int8_t (&piece_square_table)[6][64] = ::piece_square_table;

  Board board;
  int32_t phase;  // 0 middle game, 2 endgame; set by the constructor
  int32_t majors[2];
  int32_t minors[2];

  explicit Eval(const Board& b);
  void count_pieces();
  int16_t evaluate();

  int game_phase() const;
  bool insufficient_material() const;
  int mobility(Color c) const;
  int pawn_structure(Color c) const;
  int rooks(Color c) const;
  int knight_outposts(Color c) const;
  int bishops(Color c) const;
  int queens(Color c) const;
  int king_safety(Color c) const;
};

extern const int8_t king_square_table[3][64];
