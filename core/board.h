// The position record, its setters and queries, move application, perft,
// FEN and the two move notations.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/common.h"
#include "core/move.h"
#include "core/util.h"

// Castling rights and castled marks of Board::flags.
enum CastleFlag : uint8_t {
  CASTLED_WHITE_OO = 0x01,
  CASTLED_WHITE_OOO = 0x02,
  WHITE_OOO = 0x04,
  WHITE_OO = 0x08,
  CASTLED_BLACK_OO = 0x10,
  CASTLED_BLACK_OOO = 0x20,
  BLACK_OOO = 0x40,
  BLACK_OO = 0x80
};

// Castling right numbers: the index of a right's zobrist_castle key and the
// argument of Board::set_castle_right.
enum CastleRight : int {
  WHITE_OOO_RIGHT = 0,
  WHITE_OO_RIGHT = 1,
  BLACK_OOO_RIGHT = 2,
  BLACK_OO_RIGHT = 3
};
const int CASTLE_RIGHT_COUNT = 4;

// The flag of each right number.
inline constexpr uint8_t CASTLE_RIGHT_FLAG[CASTLE_RIGHT_COUNT] = {WHITE_OOO, WHITE_OO, BLACK_OOO,
                                                                  BLACK_OO};

// What a move cannot tell about the position before it.
struct Undo {
  uint8_t ep_square;
  uint8_t flags;
  uint16_t half_move_clock;
};
static_assert(sizeof(Undo) == 4, "the undo record is four bytes");

extern const int16_t piece_values[6];
extern const int8_t psq_square_map[2][64];
// Piece-square values by kind and mapped square (the evaluation's table).
extern const int8_t piece_square_table[6][64];

inline int psq_value(Kind k, Color c, Square sq) {
  return piece_square_table[k][psq_square_map[c][sq]];
}

extern const char* const START_FEN;

// The kind on s: NULL_KIND when s is not in occupied, else the first kind in
// the order PAWN, ROOK, KNIGHT, BISHOP, QUEEN, KING whose set holds s.  One
// word of the six set bits and its lowest bit, since a loop of six tests
// costs a mispredicted branch on nearly every call.
inline Kind kind_on(const Bitboard (&by_kind)[6], Bitboard occupied, Square s) {
  if (!test_bit(occupied, s)) return NULL_KIND;
  // The 32-bit half that holds s, so that the 32-bit program shifts words.
  const int shift = s & 31;
  const auto bit = [&](Bitboard b) { return (uint32_t(s < 32 ? b : b >> 32) >> shift) & 1; };
  const unsigned held = bit(by_kind[PAWN]) | bit(by_kind[ROOK]) << 1 | bit(by_kind[KNIGHT]) << 2 |
                        bit(by_kind[BISHOP]) << 3 | bit(by_kind[QUEEN]) << 4 |
                        bit(by_kind[KING]) << 5;
  return held ? Kind(__builtin_ctz(held)) : NULL_KIND;
}

struct alignas(8) Board {
  Bitboard by_color[2];
  Bitboard by_kind[6];
  Bitboard occupied;
  Bitboard occupied_45;
  Bitboard occupied_90;
  Bitboard occupied_135;
  int8_t side_to_move;
  uint8_t ep_square;
  uint8_t flags;
  uint16_t half_move_clock;
  uint16_t full_move_number;
  HashKey hash;
  HashKey pawn_hash;
  int16_t material;
  int16_t psq[2];
  uint8_t piece_count[2][6];
  uint8_t pawn_file_count[2][8];

  // Setters: every change of a piece, the en-passant square, a castling right
  // or the side to move goes through these, so the derived fields stay current.
  void place_piece(Kind k, Color c, Square sq);
  void remove_piece(Kind k, Color c, Square sq);
  void set_ep_square(Square s);
  void set_castle_right(int n, bool on);  // n a CastleRight; others change nothing
  void set_to_move(Color c);

  // Queries.
  Color to_move() const { return Color(side_to_move); }
  Kind kind_at(Square s) const { return kind_on(by_kind, occupied, s); }
  Kind kind_at(int rank, int file) const { return kind_at(make_square(rank, file)); }
  Color color_at(Square s) const;
  Color color_at(int rank, int file) const { return color_at(make_square(rank, file)); }
  Bitboard kind_pieces(Kind k) const { return by_kind[k]; }
  Bitboard color_pieces(Color c) const { return by_color[c]; }
  Bitboard pieces(Color c, Kind k) const { return by_color[c] & by_kind[k]; }
  Bitboard attacks(Color c) const;
  HashKey compute_hash() const;

  // Slider reach from a square past the current blockers (first blocker included).
  Bitboard rook_reach(Square s) const { return straight_reach(s, occupied, occupied_90); }
  Bitboard bishop_reach(Square s) const { return diagonal_reach(s, occupied_45, occupied_135); }

  // Making and taking back moves.
  bool apply(const Move& m);
  // The hash that apply(m) would leave, without making the move: lets the
  // search start loading a child's table slot early.
  HashKey key_after(const Move& m) const;
  bool apply_with_undo(const Move& m, Undo& u);
  void unapply(const Move& m, const Undo& u);

  // Perft.
  uint64_t perft(int depth) const;
  uint64_t perft_unapply(int depth);
  void divide(int depth) const;

  // FEN and display.
  std::string to_fen() const;
  std::string to_string() const;

  // Notation.
  Move from_coordinate(const std::string& s) const;
  // The generated move of the side to move that a coordinate text names, or
  // NULL_MOVE; never throws (a bad promotion letter names no move).
  Move find_coordinate_move(const std::string& s) const;
  std::string to_coordinate(const Move& m) const;
  std::string to_san(const Move& m) const;
  Move from_san(const std::string& s) const;
  [[noreturn]] void from_san_error(const std::string& s) const;

  // Fields equal, byte for byte over every field (not the padding).
  bool same_as(const Board& o) const;
  // Every derived field agrees with the colour and kind sets.  It rebuilds
  // everything from scratch: for tests and assertions, not the search.
  bool is_consistent() const;

 private:
  bool castle(const Move& m, Color side, Color other);
};

static_assert(sizeof(Board) == 160, "the position record is 160 bytes in both builds");

// The two piece setters run at every move made: inline.
inline void Board::place_piece(Kind k, Color c, Square sq) {
  by_color[c] |= masks_0[sq];
  by_kind[k] |= masks_0[sq];
  hash ^= zobrist_key(c, k, sq);
  if (k == PAWN) {
    pawn_hash ^= zobrist_key(c, k, sq);
    ++pawn_file_count[c][file_of(sq)];
  }
  material += c == WHITE ? piece_values[k] : -piece_values[k];
  psq[c] += psq_value(k, c, sq);
  ++piece_count[c][k];
  occupied |= masks_0[sq];
  occupied_45 |= masks_45[sq];
  occupied_90 |= masks_90[sq];
  occupied_135 |= masks_135[sq];
}

inline void Board::remove_piece(Kind k, Color c, Square sq) {
  if (!(occupied & masks_0[sq])) return;
  by_color[c] &= ~masks_0[sq];
  by_kind[k] &= ~masks_0[sq];
  hash ^= zobrist_key(c, k, sq);
  if (k == PAWN) {
    pawn_hash ^= zobrist_key(c, k, sq);
    --pawn_file_count[c][file_of(sq)];
  }
  material -= c == WHITE ? piece_values[k] : -piece_values[k];
  psq[c] -= psq_value(k, c, sq);
  --piece_count[c][k];
  occupied &= ~masks_0[sq];
  occupied_45 &= ~masks_45[sq];
  occupied_90 &= ~masks_90[sq];
  occupied_135 &= ~masks_135[sq];
}

inline Color opposite(Color c) { return c == WHITE ? BLACK : WHITE; }

int count_legal_moves(const Board& b);

// Move generation (pseudo-legal) and the check test.
void gen_moves(const Board& b, MoveList& list);
void gen_captures(const Board& b, MoveList& list);
bool in_check(const Board& b, Color c);

int test_hashing(const Board& b, int depth);

// FEN.
Board from_fen(const TokenList& fen, bool epd);
Board from_fen_string(const std::string& fen, bool epd);
Board start_position();
char to_char(Kind k);
Kind to_kind(char c);

std::ostream& operator<<(std::ostream& os, const Board& b);
std::ostream& operator<<(std::ostream& os, Kind k);
std::ostream& operator<<(std::ostream& os, Color c);
