// Moves and fixed-capacity move lists.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/common.h"

// A self-describing move: squares, mover, moving, captured and promotion kinds
// packed in one 32-bit word, then an en-passant flag byte and an ordering score.
struct Move {
  uint32_t from : 6;
  uint32_t to : 6;
  int32_t color_bits : 2;
  int32_t kind_bits : 4;
  int32_t capture_bits : 4;
  int32_t promote_bits : 4;
  uint32_t unused : 6;
  uint8_t en_passant;
  int32_t score;

  Move() = default;
  constexpr Move(Square f, Square t, Color c, Kind k, Kind cap, Kind prom, bool ep)
      : from(uint32_t(f) & 63), to(uint32_t(t) & 63), color_bits(c), kind_bits(k),
        capture_bits(cap), promote_bits(prom), unused(0), en_passant(ep ? 1 : 0),
        score(0) {}

  Color color() const { return Color(color_bits); }
  Kind kind() const { return Kind(kind_bits); }
  Kind capture() const { return Kind(capture_bits); }
  Kind promote() const { return Kind(promote_bits); }
  bool is_en_passant() const { return en_passant & 1; }
  bool is_capture() const { return capture_bits != NULL_KIND; }
  bool is_promotion() const { return promote_bits != NULL_KIND; }
  bool is_castle_kingside() const {
    return kind_bits == KING &&
           ((color_bits == WHITE && from == E1 && to == G1) ||
            (color_bits == BLACK && from == E8 && to == G8));
  }
  bool is_castle_queenside() const {
    return kind_bits == KING &&
           ((color_bits == WHITE && from == E1 && to == C1) ||
            (color_bits == BLACK && from == E8 && to == C8));
  }
};

static_assert(sizeof(Move) == 12, "a Move is its packed word, a flag byte and a score");

// The packed word as stored.  Both targets' ABIs lay bit fields out from the
// lowest bit in declaration order: from in bits 0-5, to in 6-11, colour in
// 12-13, then the moving, captured and promotion kinds in 14-17, 18-21 and
// 22-25.
inline uint32_t packed_word(const Move& m) {
  uint32_t w;
  memcpy(&w, &m, sizeof w);
  return w;
}
const uint32_t SAME_MOVE_BITS = 0x3Fu | 0x3Fu << 6 | 0xFu << 22;

// Moves are the same move when they share squares and promotion kind: one
// masked compare of the words rather than three field extractions.
inline bool operator==(const Move& a, const Move& b) {
  return ((packed_word(a) ^ packed_word(b)) & SAME_MOVE_BITS) == 0;
}
inline bool operator!=(const Move& a, const Move& b) { return !(a == b); }

// The empty move: a1-a1, every kind and the colour -1.
constexpr Move NULL_MOVE(0, 0, NULL_COLOR, NULL_KIND, NULL_KIND, NULL_KIND, false);

struct Board;

struct MoveList {
  Move moves[256];
  uint8_t count;

  MoveList() : count(0) {}
  explicit MoveList(const Board& b);  // all pseudo-legal moves (genmoves)

  // The list keeps at most 255 moves; a position set up from text that has
  // more pseudo-legal moves than that loses the excess (see `overflowed`).
  void push(Square from, Square to, Color c, Kind k, Kind cap, Kind prom, bool ep) {
    if (count == 255) {
      overflow = true;
      return;
    }
    moves[count++] = Move(from, to, c, k, cap, prom, ep);
  }
  void push(const Move& m) {
    if (count == 255) {
      overflow = true;
      return;
    }
    moves[count] = m;
    moves[count++].score = 0;
  }
  Move& operator[](int i) { return moves[i]; }
  const Move& operator[](int i) const { return moves[i]; }
  bool overflowed() const { return overflow; }

 private:
  bool overflow = false;
};
