// The pawn-structure term and the hash table that caches it by pawn key.
#include <cstdlib>

#include "engine/eval.h"
#include "engine/table_memory.h"

namespace {

const int16_t isolated_penalty[8] = {5, 5, 5, 5, 5, 5, 5, 5};
const int16_t backward_penalty[8] = {4, 4, 4, 4, 4, 4, 4, 4};
const int16_t doubled_penalty[8] = {5, 5, 5, 5, 5, 5, 5, 5};
// By colour and rank index (0 = rank 1).
const int16_t passed_bonus[2][8] = {{0, 10, 10, 25, 75, 125, 175, 0},
                                    {0, 175, 125, 75, 25, 10, 10, 0}};

const uint64_t PAWN_TABLE_SIZE = 0x100000;

// Own pawns on the second or third rank, on a file free of enemy pawns, whose
// stop square no own pawn guards and some enemy pawn can still come to attack.
Bitboard backward_pawns(const Board& b, Color c, Bitboard own, Bitboard enemy) {
  Color them = opposite(c);
  Bitboard low_ranks = c == WHITE ? rank_mask(1) | rank_mask(2) : rank_mask(6) | rank_mask(5);
  Bitboard candidates = 0;
  for (Bitboard set = own & low_ranks; set;) {
    Square sq = first_bit(set);
    clear_bit(set, sq);
    if (b.pawn_file_count[them][file_of(sq)] == 0) candidates |= masks_0[sq];
  }
  Bitboard stops = c == WHITE ? candidates << 8 : candidates >> 8;
  stops &= ~pawn_attacks(own, c);
  Bitboard enemy_reach = 0;
  for (Bitboard set = enemy; set;) {
    Square sq = first_bit(set);
    clear_bit(set, sq);
    enemy_reach |= adjacent_ahead_masks[them][sq];
  }
  stops &= enemy_reach;
  return c == WHITE ? stops >> 8 : stops << 8;
}

}  // namespace

int Eval::pawn_structure(Color c) const {
  Bitboard own = board.pieces(c, PAWN);
  Bitboard enemy = board.pieces(opposite(c), PAWN);
  Bitboard backward = backward_pawns(board, c, own, enemy);
  int score = 0;
  for (Bitboard set = own; set;) {
    Square sq = first_bit(set);
    clear_bit(set, sq);
    int f = file_of(sq);
    if (!(adjacent_files_masks[sq] & own)) score -= isolated_penalty[f];
    if (test_bit(backward, sq)) score -= backward_penalty[f];
    if (board.pawn_file_count[c][f] > 1) score -= doubled_penalty[f];
    Bitboard lanes = file_mask(f) | adjacent_files_masks[sq];
    if (!(ranks_ahead_masks[c][sq] & lanes & enemy)) score += passed_bonus[c][rank_of(sq)];
  }
  return score;
}

// ---- Pawn hash table ------------------------------------------------------

PawnTable pawn_table;

PawnTable::PawnTable()
    : size(PAWN_TABLE_SIZE),
      entries(static_cast<PawnEntry*>(allocate_table(PAWN_TABLE_SIZE * sizeof(PawnEntry)))),
      hits(0),
      misses(0),
      stores(0),
      collisions(0) {
  ASSERT(entries != nullptr);
}

// Nothing clears the table during the run; the global one goes only at exit.
PawnTable::~PawnTable() { free_table(entries, PAWN_TABLE_SIZE * sizeof(PawnEntry)); }

void PawnTable::provide_pages() { fault_in_table(entries, size * sizeof(PawnEntry)); }

namespace {
inline uint64_t slot_of(HashKey key, uint64_t size) {
  return size == PAWN_TABLE_SIZE ? key & (PAWN_TABLE_SIZE - 1) : key % size;
}
}  // namespace

bool PawnTable::probe(HashKey key, int16_t& score) {
  const PawnEntry& e = entries[slot_of(key, size)];
  if (e.key == key) {
    ++hits;
    score = e.score;
    return true;
  }
  ++misses;
  return false;
}

void PawnTable::store(HashKey key, int16_t score) {
  ++stores;
  PawnEntry& e = entries[slot_of(key, size)];
  if (e.key != 0 && e.key != key) ++collisions;
  e.key = key;
  e.score = score;
}
