// Squares, colours, kinds, bitboards, the precomputed tables and the Zobrist keys.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int.hpp>

// Invariant check that stays on in optimised builds: the program stops with
// the expression, the source file and the line.
#define ASSERT(expr)                                                           \
  ((expr) ? (void)0 : assertion_failed(#expr, __FILE__, __LINE__))
[[noreturn]] void assertion_failed(const char* expr, const char* file, int line);

typedef uint64_t Bitboard;
typedef uint64_t HashKey;
typedef int Square;

enum Color : int { NULL_COLOR = -1, WHITE = 0, BLACK = 1 };
enum Kind : int {
  NULL_KIND = -1,
  PAWN = 0,
  ROOK = 1,
  KNIGHT = 2,
  BISHOP = 3,
  QUEEN = 4,
  KING = 5
};

inline void operator++(Color& c) { c = Color(c + 1); }
inline void operator++(Kind& k) { k = Kind(k + 1); }

enum SquareName : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8
};

// ---- Bit helpers ----------------------------------------------------------

inline int rank_of(Square s) { return s >> 3; }
inline int file_of(Square s) { return s & 7; }
inline Square make_square(int rank, int file) { return rank * 8 + file; }
inline bool test_bit(Bitboard b, Square s) { return (b >> s) & 1; }
inline void clear_bit(Bitboard& b, Square s) { b &= ~(Bitboard(1) << s); }
// Neither helper may become a library call: i386 has no 64-bit bit scan, and
// the baseline of both targets has no population-count instruction.
#if UINTPTR_MAX > 0xFFFFFFFFu
inline int first_bit(Bitboard b) { return b ? __builtin_ctzll(b) : -1; }
inline int pop_count(Bitboard b) {
  b -= (b >> 1) & 0x5555555555555555ULL;
  b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return int((b * 0x0101010101010101ULL) >> 56);
}
#else
inline int first_bit(Bitboard b) {
  const uint32_t low = uint32_t(b), high = uint32_t(b >> 32);
  return low ? __builtin_ctz(low) : high ? 32 + __builtin_ctz(high) : -1;
}
inline int pop_count_32(uint32_t w) {
  w -= (w >> 1) & 0x55555555u;
  w = (w & 0x33333333u) + ((w >> 2) & 0x33333333u);
  w = (w + (w >> 4)) & 0x0F0F0F0Fu;
  return int((w * 0x01010101u) >> 24);
}
inline int pop_count(Bitboard b) { return pop_count_32(uint32_t(b)) + pop_count_32(uint32_t(b >> 32)); }
#endif
inline uint8_t byte_of(Bitboard b, int n) { return uint8_t(b >> (8 * n)); }
inline Bitboard rank_mask(int rank) { return Bitboard(0xFF) << (8 * rank); }
inline Bitboard file_mask(int file) { return Bitboard(0x0101010101010101ULL) << file; }

const Bitboard NOT_A_FILE = 0xFEFEFEFEFEFEFEFEULL;
const Bitboard NOT_H_FILE = 0x7F7F7F7F7F7F7F7FULL;

// The squares that pawns of colour c attack (their diagonal targets).
inline Bitboard pawn_attacks(Bitboard pawns, Color c) {
  return c == WHITE ? ((pawns & NOT_A_FILE) << 7) | ((pawns & NOT_H_FILE) << 9)
                    : ((pawns & NOT_H_FILE) >> 7) | ((pawns & NOT_A_FILE) >> 9);
}

// ---- Precomputed tables (built once by init_tables) -----------------------

extern Bitboard masks_0[64];
extern Bitboard masks_45[64];
extern Bitboard masks_90[64];
extern Bitboard masks_135[64];
extern int32_t rot_45[64];
extern int32_t rot_135[64];
extern uint8_t shift_45[64];
extern uint8_t index_45[64];
extern uint8_t length_45[64];
extern uint8_t shift_135[64];
extern uint8_t index_135[64];
extern uint8_t length_135[64];
extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];
// [square][occupancy] tables, entry square * 256 + occupancy.
extern Bitboard rank_attacks[64 * 256];
extern Bitboard file_attacks[64 * 256];
extern Bitboard diag_45_attacks[64 * 256];
extern Bitboard diag_135_attacks[64 * 256];
extern uint8_t knight_mobility[64];
extern uint8_t rank_mobility[64 * 256];
extern uint8_t file_mobility[64 * 256];
extern uint8_t diag_45_mobility[64 * 256];
extern uint8_t diag_135_mobility[64 * 256];
extern Bitboard adjacent_ahead_masks[2][64];
extern Bitboard ranks_ahead_masks[2][64];
extern Bitboard adjacent_files_masks[64];
// The squares a rook, or a bishop, on the square would reach on an empty board.
extern Bitboard straight_lines[64];
extern Bitboard diagonal_lines[64];

void init_tables();
void init_masks_0();
void init_masks_45();
void init_masks_90();
void init_masks_135();
void init_rot_45();
void init_rot_135();
void init_shift_45();
void init_index_45();
void init_length_45();
void init_shift_135();
void init_index_135();
void init_length_135();
void init_knight_attacks();
void init_king_attacks();
void init_rank_attacks();
void init_file_attacks();
void init_diag_45_attacks();
void init_diag_135_attacks();
void init_mobility_counts();
void init_zobrist_keys();
void init_adjacent_ahead_masks();
void init_ranks_ahead_masks();
void init_adjacent_files_masks();
void init_line_masks();

// Occupancy indexes of a square's four lines, from the board's occupancies.
inline int rank_index(Square s, Bitboard occupied) {
  return s * 256 + byte_of(occupied, rank_of(s));
}
inline int file_index(Square s, Bitboard occupied_90) {
  return s * 256 + byte_of(occupied_90, file_of(s));
}
inline int diag_45_index(Square s, Bitboard occupied_45) {
  return s * 256 + int((occupied_45 >> shift_45[s]) & 0xFF);
}
inline int diag_135_index(Square s, Bitboard occupied_135) {
  return s * 256 + int((occupied_135 >> shift_135[s]) & 0xFF);
}

// Slider reach from a square past the blockers of the given occupancies (the
// first blocker in each direction included).
inline Bitboard straight_reach(Square s, Bitboard occupied, Bitboard occupied_90) {
  return rank_attacks[rank_index(s, occupied)] | file_attacks[file_index(s, occupied_90)];
}
inline Bitboard diagonal_reach(Square s, Bitboard occupied_45, Bitboard occupied_135) {
  return diag_45_attacks[diag_45_index(s, occupied_45)] |
         diag_135_attacks[diag_135_index(s, occupied_135)];
}
// The same reach where it can hold one of sliders, else 0: a slider off the
// square's lines is never in it, so the look-ups are spared.
inline Bitboard straight_reach_toward(Square s, Bitboard sliders, Bitboard occupied,
                                      Bitboard occupied_90) {
  return sliders & straight_lines[s] ? straight_reach(s, occupied, occupied_90) : 0;
}
inline Bitboard diagonal_reach_toward(Square s, Bitboard sliders, Bitboard occupied_45,
                                      Bitboard occupied_135) {
  return sliders & diagonal_lines[s] ? diagonal_reach(s, occupied_45, occupied_135) : 0;
}

// ---- Zobrist keys ---------------------------------------------------------

extern HashKey zobrist_side;
extern HashKey zobrist_pieces[768];
extern HashKey zobrist_ep[64];
extern HashKey zobrist_castle[4];

// The generator the keys are drawn from: fixed default seed, so the keys are
// the same on every run and in both builds.
extern boost::mt19937 key_rng;
extern boost::uniform_int<uint64_t> key_dist;

inline HashKey zobrist_key(Color c, Kind k, Square sq) {
  return zobrist_pieces[(c == WHITE ? 384 : 0) + k * 64 + sq];
}
