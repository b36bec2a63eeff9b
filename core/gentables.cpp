// Builds the precomputed tables and draws the Zobrist keys, once, at start-up.
#include "core/common.h"

#include <cstdlib>

// Fills the global lookup tables that turn a square and an eight-bit line occupancy into the
// squares a sliding piece reaches, along with leaper sets, pawn masks and hash keys. Four bit
// layouts number the board so that each rank, file or diagonal lies in consecutive bits: masks_*
// take a square to its bit, and rot_* take a diagonal bit back to its square. From those come the
// start, place and length of each diagonal, and slide then walks the lines for each occupancy.
// Later tables read earlier ones, so init_tables runs the steps in a fixed order.
Bitboard masks_0[64];
Bitboard masks_45[64];
Bitboard masks_90[64];
Bitboard masks_135[64];
int32_t rot_45[64];
int32_t rot_135[64];
// Indexed by square, not by layout position. In the 45-degree layout b1 has position 2 on the
// two-square line a2-b1, so its shift is 1 (where the line starts), its index 1 and its length 2.
uint8_t shift_45[64];
uint8_t index_45[64];
uint8_t length_45[64];
uint8_t shift_135[64];
uint8_t index_135[64];
uint8_t length_135[64];
Bitboard knight_attacks[64];
Bitboard king_attacks[64];
// The attack and mobility tables of the sliders share one index, square * 256 + occupancy of the
// line through that square.
Bitboard rank_attacks[64 * 256];
Bitboard file_attacks[64 * 256];
Bitboard diag_45_attacks[64 * 256];
Bitboard diag_135_attacks[64 * 256];
uint8_t knight_mobility[64];
uint8_t rank_mobility[64 * 256];
uint8_t file_mobility[64 * 256];
uint8_t diag_45_mobility[64 * 256];
uint8_t diag_135_mobility[64 * 256];
Bitboard adjacent_ahead_masks[2][64];
Bitboard ranks_ahead_masks[2][64];
Bitboard adjacent_files_masks[64];
Bitboard straight_lines[64];
Bitboard diagonal_lines[64];

HashKey zobrist_side;
HashKey zobrist_pieces[768];
HashKey zobrist_ep[64];
HashKey zobrist_castle[4];

// Default-constructed, so it starts from the library's fixed seed; the sequence of draws decides
// which key gets which value.
boost::mt19937 key_rng;
boost::uniform_int<uint64_t> key_dist(0, UINT64_MAX);

namespace {

// Both diagonal layouts have lines of these lengths, in this order.
const int LINE_LENGTHS[15] = {1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1};

// Position of a square in the 45-degree layout: lines of constant
// rank + file, each from its highest rank down.
int position_45(Square sq) {
  // For b1 (rank 0, file 1), sum 0 counts a1 as position 0, then sum 1 counts a2 as 1 and reaches
  // b1 at 2.
  int pos = 0;
  for (int sum = 0; sum < 15; ++sum)
    for (int rank = sum < 7 ? sum : 7; rank >= 0 && sum - rank < 8; --rank, ++pos)
      if (make_square(rank, sum - rank) == sq) return pos;
  return -1;
}

// Position in the 135-degree layout: lines of constant file - rank from -7
// to +7, each from its highest rank down.
int position_135(Square sq) {
  // a8 is position 0 (d = -7); with d = -6 come b8 at 1 and a7 at 2. Only squares on the board
  // advance pos, which keeps the positions dense from 0 to 63.
  int pos = 0;
  for (int d = -7; d <= 7; ++d)
    for (int rank = 7; rank >= 0; --rank) {
      int file = rank + d;
      if (file < 0 || file > 7) continue;
      if (make_square(rank, file) == sq) return pos;
      ++pos;
    }
  return -1;
}

// The three per-position sequences shared by both diagonal layouts.
void line_sequences(uint8_t start[64], uint8_t place[64], uint8_t length[64]) {
  int pos = 0;
  for (int line = 0; line < 15; ++line) {
    int line_start = pos;
    for (int k = 0; k < LINE_LENGTHS[line]; ++k, ++pos) {
      start[pos] = uint8_t(line_start);
      place[pos] = uint8_t(k);
      length[pos] = uint8_t(LINE_LENGTHS[line]);
    }
  }
}

enum Sequence { LINE_START, LINE_PLACE, LINE_LENGTH };

// The sequences are built by layout position, and rot turns each position into the square that
// indexes the table. The rot table must therefore be filled first.
void fill_line_table(uint8_t table[64], const int32_t rot[64], Sequence which) {
  uint8_t seq[3][64];
  line_sequences(seq[LINE_START], seq[LINE_PLACE], seq[LINE_LENGTH]);
  for (int p = 0; p < 64; ++p) table[rot[p]] = seq[which][p];
}

bool on_board(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

// Offsets are {rank, file} steps. The board test must come before the shift: a knight on h1
// stepping {1, 2} would land on file 9, which would otherwise wrap round to a square on the next
// rank.
Bitboard leaper_set(Square sq, const int (*offsets)[2], int n) {
  Bitboard set = 0;
  for (int i = 0; i < n; ++i) {
    int r = rank_of(sq) + offsets[i][0], f = file_of(sq) + offsets[i][1];
    if (on_board(r, f)) set |= Bitboard(1) << make_square(r, f);
  }
  return set;
}

// Walks a line of `length` squares from place `k` in both directions; bit j
// of occ marks place j occupied.  `square_at` maps a place to its square.
template <typename SquareAt>
Bitboard slide(int k, int length, int occ, SquareAt square_at) {
  // The first occupied place in each direction is included and ends the walk, whatever its colour,
  // so move generation masks off its own pieces. With k = 2, length = 5 and places 1 and 4
  // occupied, the result holds places 1, 3 and 4. The bit of k itself and bits at or past length
  // have no effect.
  Bitboard set = 0;
  for (int j = k - 1; j >= 0; --j) {
    set |= Bitboard(1) << square_at(j);
    if (occ & (1 << j)) break;
  }
  for (int j = k + 1; j < length; ++j) {
    set |= Bitboard(1) << square_at(j);
    if (occ & (1 << j)) break;
  }
  return set;
}

void fill_diagonal(Bitboard* table, const uint8_t shift[64], const uint8_t index[64],
                   const uint8_t length[64], const int32_t rot[64]) {
  // shift[sq] + j is the layout position of place j on the line, and rot turns it back into a
  // square.
  for (Square sq = 0; sq < 64; ++sq)
    for (int occ = 0; occ < 256; ++occ)
      table[sq * 256 + occ] = slide(index[sq], length[sq], occ,
                                    [&](int j) { return rot[shift[sq] + j]; });
}

}  // namespace

void init_masks_0() {
  for (Square sq = 0; sq < 64; ++sq) masks_0[sq] = Bitboard(1) << sq;
}
void init_masks_45() {
  for (Square sq = 0; sq < 64; ++sq) masks_45[sq] = Bitboard(1) << position_45(sq);
}
void init_masks_90() {
  // Each file becomes one byte with rank 8 at its lowest bit: a8 goes to bit 0, a1 to bit 7 and h1
  // to bit 63. init_file_attacks relies on the same direction.
  for (Square sq = 0; sq < 64; ++sq)
    masks_90[sq] = Bitboard(1) << (file_of(sq) * 8 + 7 - rank_of(sq));
}
void init_masks_135() {
  for (Square sq = 0; sq < 64; ++sq) masks_135[sq] = Bitboard(1) << position_135(sq);
}
void init_rot_45() {
  // Inverts masks_45, whose entries have exactly one bit set: b1 sits at position 2, so rot_45[2]
  // becomes 1.
  for (Square sq = 0; sq < 64; ++sq) rot_45[first_bit(masks_45[sq])] = sq;
}
void init_rot_135() {
  for (Square sq = 0; sq < 64; ++sq) rot_135[first_bit(masks_135[sq])] = sq;
}
void init_shift_45() { fill_line_table(shift_45, rot_45, LINE_START); }
void init_index_45() { fill_line_table(index_45, rot_45, LINE_PLACE); }
void init_length_45() { fill_line_table(length_45, rot_45, LINE_LENGTH); }
void init_shift_135() { fill_line_table(shift_135, rot_135, LINE_START); }
void init_index_135() { fill_line_table(index_135, rot_135, LINE_PLACE); }
void init_length_135() { fill_line_table(length_135, rot_135, LINE_LENGTH); }

void init_knight_attacks() {
  static const int offsets[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (Square sq = 0; sq < 64; ++sq) knight_attacks[sq] = leaper_set(sq, offsets, 8);
}

void init_king_attacks() {
  static const int offsets[8][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1},
                                    {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
  for (Square sq = 0; sq < 64; ++sq) king_attacks[sq] = leaper_set(sq, offsets, 8);
}

void init_rank_attacks() {
  for (Square sq = 0; sq < 64; ++sq)
    for (int occ = 0; occ < 256; ++occ)
      rank_attacks[sq * 256 + occ] = slide(file_of(sq), 8, occ, [&](int f) {
        return make_square(rank_of(sq), f);
      });
}

// Bit t of a file occupancy is rank 7 - t.
void init_file_attacks() {
  for (Square sq = 0; sq < 64; ++sq)
    for (int occ = 0; occ < 256; ++occ)
      file_attacks[sq * 256 + occ] = slide(7 - rank_of(sq), 8, occ, [&](int t) {
        return make_square(7 - t, file_of(sq));
      });
}

void init_diag_45_attacks() {
  fill_diagonal(diag_45_attacks, shift_45, index_45, length_45, rot_45);
}
void init_diag_135_attacks() {
  fill_diagonal(diag_135_attacks, shift_135, index_135, length_135, rot_135);
}

// Counts include the blocker's square even when a friendly piece stands there, because the attack
// sets do.
void init_mobility_counts() {
  for (Square sq = 0; sq < 64; ++sq) knight_mobility[sq] = uint8_t(pop_count(knight_attacks[sq]));
  for (int i = 0; i < 64 * 256; ++i) rank_mobility[i] = uint8_t(pop_count(rank_attacks[i]));
  for (int i = 0; i < 64 * 256; ++i) file_mobility[i] = uint8_t(pop_count(file_attacks[i]));
  for (int i = 0; i < 64 * 256; ++i) diag_45_mobility[i] = uint8_t(pop_count(diag_45_attacks[i]));
  for (int i = 0; i < 64 * 256; ++i)
    diag_135_mobility[i] = uint8_t(pop_count(diag_135_attacks[i]));
}

// Inserting, removing or reordering a draw changes the keys drawn after it, and with them the
// hashes.
void init_zobrist_keys() {
  zobrist_side = key_dist(key_rng);
  for (int i = 0; i < 768; ++i) zobrist_pieces[i] = key_dist(key_rng);
  zobrist_ep[0] = 0;  // square 0 stands for "no en-passant square"
  for (int i = 1; i < 64; ++i) zobrist_ep[i] = key_dist(key_rng);
  for (int i = 0; i < 4; ++i) zobrist_castle[i] = key_dist(key_rng);
}

// For e4 the WHITE mask is d5-d8 and f5-f8, the BLACK mask d1-d3 and f1-f3. Stepping f by 2 skips
// the square's own file; the square's own rank belongs to neither mask.
void init_adjacent_ahead_masks() {
  for (Square sq = 0; sq < 64; ++sq) {
    adjacent_ahead_masks[WHITE][sq] = adjacent_ahead_masks[BLACK][sq] = 0;
    for (int r = 0; r < 8; ++r)
      for (int f = file_of(sq) - 1; f <= file_of(sq) + 1; f += 2) {
        if (f < 0 || f > 7) continue;
        if (r > rank_of(sq)) adjacent_ahead_masks[WHITE][sq] |= masks_0[make_square(r, f)];
        if (r < rank_of(sq)) adjacent_ahead_masks[BLACK][sq] |= masks_0[make_square(r, f)];
      }
  }
}

// Whole ranks strictly beyond the square: for e4, ranks 5 to 8 for WHITE and 1 to 3 for BLACK.
void init_ranks_ahead_masks() {
  for (Square sq = 0; sq < 64; ++sq) {
    ranks_ahead_masks[WHITE][sq] = ranks_ahead_masks[BLACK][sq] = 0;
    for (Square s = 0; s < 64; ++s) {
      if (rank_of(s) > rank_of(sq)) ranks_ahead_masks[WHITE][sq] |= masks_0[s];
      if (rank_of(s) < rank_of(sq)) ranks_ahead_masks[BLACK][sq] |= masks_0[s];
    }
  }
}

// Full files, own rank included. A square on the a-file gets the b-file alone, since file -1
// matches nothing.
void init_adjacent_files_masks() {
  for (Square sq = 0; sq < 64; ++sq) {
    adjacent_files_masks[sq] = 0;
    for (Square s = 0; s < 64; ++s)
      if (file_of(s) == file_of(sq) - 1 || file_of(s) == file_of(sq) + 1)
        adjacent_files_masks[sq] |= masks_0[s];
  }
}

// The reach with no blocker: occupancy 0 of each line.
void init_line_masks() {
  for (Square sq = 0; sq < 64; ++sq) {
    straight_lines[sq] = rank_attacks[sq * 256] | file_attacks[sq * 256];
    diagonal_lines[sq] = diag_45_attacks[sq * 256] | diag_135_attacks[sq * 256];
  }
}

// Run this before building any board, because cleared_board hashes with the Zobrist keys. A second
// run would continue the random sequence and draw different keys, so hashes made earlier would no
// longer match.
void init_tables() {
  init_masks_0();
  init_masks_45();
  init_masks_90();
  init_masks_135();
  init_rot_45();
  init_rot_135();
  init_shift_45();
  init_index_45();
  init_length_45();
  init_shift_135();
  init_index_135();
  init_length_135();
  init_knight_attacks();
  init_king_attacks();
  init_rank_attacks();
  init_file_attacks();
  init_diag_45_attacks();
  init_diag_135_attacks();
  init_mobility_counts();
  init_zobrist_keys();
  init_adjacent_ahead_masks();
  init_ranks_ahead_masks();
  init_adjacent_files_masks();
  init_line_masks();
}
