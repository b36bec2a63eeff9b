// The position record: setters, queries, attack maps, and making and taking
// back moves.
#include "core/board.h"

#include <cstring>

// Indexed by Kind, whose order puts the rook second and the queen fifth. The king's 0 keeps it out
// of the material balance.
const int16_t piece_values[6] = {100, 600, 400, 400, 1200, 0};

// Row r becomes row 7 - r with the files kept. A white pawn on E2, square 12, maps to (1 ^ 7) * 8
// + 4 = 52, whose pawn entry is -25; on E4, square 28, it maps to 36 and scores 13.
#define MIRRORED_ROW(r) (r ^ 7) * 8 + 0, (r ^ 7) * 8 + 1, (r ^ 7) * 8 + 2, (r ^ 7) * 8 + 3, \
                        (r ^ 7) * 8 + 4, (r ^ 7) * 8 + 5, (r ^ 7) * 8 + 6, (r ^ 7) * 8 + 7
// The identity mapping, for BLACK: a pawn on E7 is square 52 and reads entry 52, the same -25 that
// a white pawn on E2 gets.
#define PLAIN_ROW(r) r * 8 + 0, r * 8 + 1, r * 8 + 2, r * 8 + 3, r * 8 + 4, r * 8 + 5, \
                     r * 8 + 6, r * 8 + 7

// WHITE's squares are mirrored (sq ^ 56), so both colours read the tables
// from their own side of the board.
const int8_t psq_square_map[2][64] = {
    {MIRRORED_ROW(0), MIRRORED_ROW(1), MIRRORED_ROW(2), MIRRORED_ROW(3), MIRRORED_ROW(4),
     MIRRORED_ROW(5), MIRRORED_ROW(6), MIRRORED_ROW(7)},
    {PLAIN_ROW(0), PLAIN_ROW(1), PLAIN_ROW(2), PLAIN_ROW(3), PLAIN_ROW(4), PLAIN_ROW(5),
     PLAIN_ROW(6), PLAIN_ROW(7)}};

#undef MIRRORED_ROW
#undef PLAIN_ROW

// Entries 0-7 are the far rank, 56-63 the colour's own back rank.
const int8_t piece_square_table[6][64] = {
    // PAWN
    {0, 0, 0, 0, 0, 0, 0, 0,
     70, 70, 70, 70, 70, 70, 70, 70,
     10, 10, 20, 30, 30, 20, 10, 10,
     5, 5, 10, 16, 16, 10, 5, 5,
     3, 3, 3, 13, 13, 3, 3, 3,
     1, 1, 1, 10, 10, 1, 1, 1,
     0, 0, 0, -25, -25, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0},
    // ROOK
    {0},
    // KNIGHT
    {-50, -40, -30, -30, -30, -30, -40, -50,
     -40, -20, 0, 0, 0, 0, -20, -40,
     -30, 0, 10, 15, 15, 10, 0, -30,
     -30, 5, 15, 20, 20, 15, 5, -30,
     -30, 0, 15, 20, 20, 15, 0, -30,
     -30, 5, 10, 15, 15, 10, 5, -30,
     -40, -20, 0, 5, 5, 0, -20, -40,
     -50, -40, -30, -30, -30, -30, -40, -50},
    // BISHOP
    {-20, -10, -10, -10, -10, -10, -10, -20,
     -10, 0, 0, 0, 0, 0, 0, -10,
     -10, 0, 5, 10, 10, 5, 0, -10,
     -10, 5, 5, 10, 10, 5, 5, -10,
     -10, 0, 10, 10, 10, 10, 0, -10,
     -10, 10, 10, 10, 10, 10, 10, -10,
     -10, 5, 0, 0, 0, 0, 5, -10,
     -20, -10, -10, -10, -10, -10, -10, -20},
    // QUEEN
    {-20, -10, -10, -5, -5, -10, -10, -20,
     -10, 0, 0, 0, 0, 0, 0, -10,
     -10, 0, 5, 5, 5, 5, 0, -10,
     -5, 0, 5, 5, 5, 5, 0, -5,
     0, 0, 5, 5, 5, 5, 0, -5,
     -10, 0, 5, 5, 5, 5, 0, -10,
     -10, 0, 0, 0, 0, 0, 0, -10,
     -20, -10, -10, -5, -5, -10, -10, -20},
    // KING: placed by the evaluation's own king table
    {0}};

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

namespace {

// The corner whose rook each right needs: a rook leaving it, or taken on
// it, ends the right.
const Square RIGHT_CORNER[CASTLE_RIGHT_COUNT] = {A1, H1, A8, H8};

// The rook's squares of each castle: [colour][0 king-side, 1 queen-side].
const Square ROOK_FROM[2][2] = {{H1, A1}, {H8, A8}};
const Square ROOK_TO[2][2] = {{F1, D1}, {F8, D8}};
// These marks record that a castle was made and are separate from the rights. They have no Zobrist
// key, so castle can set them without touching hash.
const uint8_t CASTLED_MARK[2][2] = {{CASTLED_WHITE_OO, CASTLED_WHITE_OOO},
                                    {CASTLED_BLACK_OO, CASTLED_BLACK_OOO}};

// The keys of the rights whose flags are set in changed.
HashKey castle_keys(uint8_t changed) {
  // Zero is the neutral value for XOR, so a caller can fold the result in even when no right
  // changes.
  HashKey key = 0;
  if (!changed) return key;
  for (int n = 0; n < CASTLE_RIGHT_COUNT; ++n)
    if (changed & CASTLE_RIGHT_FLAG[n]) key ^= zobrist_castle[n];
  return key;
}

// The en-passant square a move leaves: the square a pawn's double step
// passes over, else 0.
Square ep_square_after(const Move& m, Color side) {
  // A1 can't be passed over by a double step, so 0 is free to mean that there is no en-passant
  // square.
  if (m.kind() != PAWN) return 0;
  // For E2 to E4, 12 to 28, this gives 20, which is E3. The square is set whether or not an enemy
  // pawn stands ready to take there.
  if (side == WHITE && rank_of(m.from) == 1 && rank_of(m.to) == 3) return m.from + 8;
  if (side == BLACK && rank_of(m.from) == 6 && rank_of(m.to) == 4) return m.from - 8;
  return 0;
}

// The castling-right flags a move ends: both of its side's for a king move,
// and a corner's for a rook that leaves it or is taken on it.
uint8_t rights_ended(const Move& m, Color side) {
  // The result may name rights that were already lost, so callers must filter it: key_after masks
  // it with flags, and set_castle_right ignores a right that isn't held.
  uint8_t ended = 0;
  if (m.kind() == KING) ended = side == WHITE ? WHITE_OOO | WHITE_OO : BLACK_OOO | BLACK_OO;
  // Both ends of the move are tested, so one move can end a right of each side: a rook going from
  // A1 to take a rook on A8 gives WHITE_OOO | BLACK_OOO, 0x04 | 0x40 = 0x44.
  if (m.kind() == ROOK || m.capture() == ROOK)
    for (int n = 0; n < CASTLE_RIGHT_COUNT; ++n)
      if (m.from == RIGHT_CORNER[n] || m.to == RIGHT_CORNER[n]) ended |= CASTLE_RIGHT_FLAG[n];
  return ended;
}

}  // namespace

void Board::set_ep_square(Square s) {
  // One en-passant key is in hash at all times, that of square 0 when there is none. Compute_hash
  // follows the same convention. Setting the square already held cancels out and leaves the key as
  // it was.
  hash ^= zobrist_ep[ep_square] ^ zobrist_ep[s];
  ep_square = uint8_t(s);
}

void Board::set_castle_right(int n, bool on) {
  if (n < 0 || n >= CASTLE_RIGHT_COUNT) return;
  bool held = flags & CASTLE_RIGHT_FLAG[n];
  // XOR toggles, so applying the key for an unchanged right would corrupt hash and flip the flag
  // the wrong way.
  if (held == on) return;
  hash ^= zobrist_castle[n];
  flags ^= CASTLE_RIGHT_FLAG[n];
}

void Board::set_to_move(Color c) {
  if (c == side_to_move) return;
  // The side key is present in both hashes while WHITE is to move, so the pawn hash also differs
  // by side to move.
  hash ^= zobrist_side;
  pawn_hash ^= zobrist_side;
  side_to_move = int8_t(c);
}

Color Board::color_at(Square s) const {
  if (test_bit(by_color[WHITE], s)) return WHITE;
  if (test_bit(by_color[BLACK], s)) return BLACK;
  return NULL_COLOR;
}

Bitboard Board::attacks(Color c) const {
  Bitboard own = by_color[c];
  // Pawns contribute both diagonals even when the target is empty, which the castling test relies
  // on.
  Bitboard set = pawn_attacks(own & by_kind[PAWN], c);
  // The step b &= b - 1 drops the lowest set bit, so each piece is visited once and an empty set
  // skips the loop.
  for (Bitboard b = own & by_kind[KNIGHT]; b; b &= b - 1) set |= knight_attacks[first_bit(b)];
  for (Bitboard b = own & by_kind[ROOK]; b; b &= b - 1) set |= rook_reach(first_bit(b));
  for (Bitboard b = own & by_kind[BISHOP]; b; b &= b - 1) set |= bishop_reach(first_bit(b));
  for (Bitboard b = own & by_kind[QUEEN]; b; b &= b - 1) {
    Square sq = first_bit(b);
    set |= rook_reach(sq) | bishop_reach(sq);
  }
  for (Bitboard b = own & by_kind[KING]; b; b &= b - 1) set |= king_attacks[first_bit(b)];
  // Squares held by c's own pieces are dropped, so a defended piece of c doesn't show up here.
  // Enemy-held squares stay in.
  return set & ~own;
}

HashKey Board::compute_hash() const {
  // Rebuilds from the fields what the setters maintain step by step, so any convention changed in
  // a setter must be changed here too.
  HashKey key = side_to_move == WHITE ? zobrist_side : 0;
  for (int n = 0; n < CASTLE_RIGHT_COUNT; ++n)
    if (flags & CASTLE_RIGHT_FLAG[n]) key ^= zobrist_castle[n];
  key ^= zobrist_ep[ep_square];
  for (Square sq = 0; sq < 64; ++sq) {
    Kind k = kind_at(sq);
    Color c = color_at(sq);
    if (k != NULL_KIND && c != NULL_COLOR) key ^= zobrist_key(c, k, sq);
  }
  return key;
}

bool Board::same_as(const Board& o) const {
  return memcmp(by_color, o.by_color, sizeof by_color) == 0 &&
         memcmp(by_kind, o.by_kind, sizeof by_kind) == 0 && occupied == o.occupied &&
         occupied_45 == o.occupied_45 && occupied_90 == o.occupied_90 &&
         occupied_135 == o.occupied_135 && side_to_move == o.side_to_move &&
         ep_square == o.ep_square && flags == o.flags &&
         half_move_clock == o.half_move_clock && full_move_number == o.full_move_number &&
         hash == o.hash && pawn_hash == o.pawn_hash && material == o.material &&
         psq[0] == o.psq[0] && psq[1] == o.psq[1] &&
         memcmp(piece_count, o.piece_count, sizeof piece_count) == 0 &&
         memcmp(pawn_file_count, o.pawn_file_count, sizeof pawn_file_count) == 0;
}

namespace {

// The colour sets are disjoint, so are the kind sets, and both unions are
// `occupied`; the rotated occupancies hold the same squares.
bool sets_agree(const Board& b) {
  const Bitboard all = b.by_color[WHITE] | b.by_color[BLACK];
  // An overlap has to be looked for explicitly, because the unions compared below would hide a
  // square that is in two sets.
  if (b.by_color[WHITE] & b.by_color[BLACK]) return false;
  Bitboard kinds = 0;
  for (Kind k = PAWN; k <= KING; ++k) {
    if (kinds & b.by_kind[k]) return false;
    kinds |= b.by_kind[k];
  }
  if (kinds != all || b.occupied != all) return false;
  Bitboard o45 = 0, o90 = 0, o135 = 0;
  for (Bitboard s = all; s; s &= s - 1) {
    const Square sq = first_bit(s);
    o45 |= masks_45[sq];
    o90 |= masks_90[sq];
    o135 |= masks_135[sq];
  }
  return b.occupied_45 == o45 && b.occupied_90 == o90 && b.occupied_135 == o135;
}

// Material, piece-square sums, counts and the pawn key summed over the pieces.
bool sums_agree(const Board& b) {
  // Needs sets_agree to have passed: a square without a kind or colour would give -1 and index the
  // arrays below out of bounds.
  int material = 0, psq[2] = {0, 0};
  uint8_t counts[2][6] = {}, files[2][8] = {};
  HashKey pawn_key = b.to_move() == WHITE ? zobrist_side : 0;
  for (Bitboard s = b.occupied; s; s &= s - 1) {
    const Square sq = first_bit(s);
    const Kind k = b.kind_at(sq);
    const Color c = b.color_at(sq);
    material += c == WHITE ? piece_values[k] : -piece_values[k];
    psq[c] += psq_value(k, c, sq);
    ++counts[c][k];
    if (k == PAWN) {
      ++files[c][file_of(sq)];
      pawn_key ^= zobrist_key(c, k, sq);
    }
  }
  return b.material == material && b.psq[WHITE] == psq[WHITE] && b.psq[BLACK] == psq[BLACK] &&
         memcmp(b.piece_count, counts, sizeof counts) == 0 &&
         memcmp(b.pawn_file_count, files, sizeof files) == 0 && b.pawn_hash == pawn_key;
}

}  // namespace

bool Board::is_consistent() const {
  if (side_to_move != WHITE && side_to_move != BLACK) return false;
  // Checked before compute_hash uses it as an index into the 64 en-passant keys.
  if (ep_square > 63) return false;
  // The order matters: sets_agree establishes that each occupied square has one kind and one
  // colour, which sums_agree depends on.
  return sets_agree(*this) && sums_agree(*this) && hash == compute_hash();
}

// ---- Making and taking back moves -----------------------------------------

bool Board::apply(const Move& m) {
  // Makes a pseudo-legal move and returns whether it was legal. The board is changed even when the
  // result is false, so the caller must discard it or call unapply.
  Color side = to_move(), other = opposite(side);
  Kind kind = m.kind(), capture = m.capture(), promote = m.promote();
  if (side == BLACK) ++full_move_number;
  half_move_clock = kind == PAWN || capture != NULL_KIND ? 0 : uint16_t(half_move_clock + 1);
  if (kind == PAWN && m.is_en_passant()) {
    // Must run before set_ep_square replaces the old square. White taking on D6, square 43,
    // removes the pawn on 43 - 8 = 35, which is D5.
    Square taken = side == WHITE ? ep_square - 8 : ep_square + 8;
    if (taken >= 0 && taken < 64) remove_piece(PAWN, other, taken);
  }
  set_ep_square(ep_square_after(m, side));
  if (const uint8_t ended = rights_ended(m, side))
    for (int n = 0; n < CASTLE_RIGHT_COUNT; ++n)
      if (ended & CASTLE_RIGHT_FLAG[n]) set_castle_right(n, false);
  if (kind == KING && (m.is_castle_kingside() || m.is_castle_queenside()))
    return castle(m, side, other);
  set_to_move(other);
  remove_piece(kind, side, m.from);
  // The captured piece has to leave before the mover lands, since remove_piece clears the square's
  // occupancy bits whichever piece is there. If the target is empty, as in en passant, the call
  // changes nothing.
  if (capture != NULL_KIND) remove_piece(capture, other, m.to);
  place_piece(promote != NULL_KIND ? promote : kind, side, m.to);
  return !in_check(*this, side);
}

// Follows apply step by step, on the key alone.
HashKey Board::key_after(const Move& m) const {
  const Color side = to_move(), other = opposite(side);
  const Kind kind = m.kind(), capture = m.capture(), promote = m.promote();
  // Only rights still held have a key in hash, hence the mask with flags; folding in a lost
  // right's key would add it back.
  HashKey key = hash ^ zobrist_side ^ zobrist_ep[ep_square] ^
                zobrist_ep[ep_square_after(m, side)] ^ castle_keys(flags & rights_ended(m, side));
  if (kind == KING && (m.is_castle_kingside() || m.is_castle_queenside())) {
    const int queenside = m.is_castle_queenside() ? 1 : 0;
    const Square rook_from = ROOK_FROM[side][queenside];
    key ^= zobrist_key(side, KING, m.from) ^ zobrist_key(side, KING, m.to) ^
           zobrist_key(side, ROOK, ROOK_TO[side][queenside]);
    // Mirrors remove_piece, which does nothing on an empty square, with the king already lifted
    // from m.from. The key must match apply's even then.
    if (test_bit(occupied & ~masks_0[m.from], rook_from)) key ^= zobrist_key(side, ROOK, rook_from);
    return key;
  }
  if (kind == PAWN && m.is_en_passant()) {
    const Square taken = side == WHITE ? ep_square - 8 : ep_square + 8;
    if (taken >= 0 && taken < 64 && test_bit(occupied, taken)) key ^= zobrist_key(other, PAWN, taken);
  }
  key ^= zobrist_key(side, kind, m.from) ^
         zobrist_key(side, promote != NULL_KIND ? promote : kind, m.to);
  // An en-passant target is empty, so no key is removed here for a capture recorded on the move;
  // the taken pawn was handled above.
  if (capture != NULL_KIND && test_bit(occupied & ~masks_0[m.from], m.to))
    key ^= zobrist_key(other, capture, m.to);
  return key;
}

// The castle is refused when the king's start, passage or target square is
// attacked, judged from the position before the pieces move.
bool Board::castle(const Move& m, Color side, Color other) {
  // Apply has already updated the clocks, en-passant square and rights; this finishes the move
  // and, like apply, leaves it made when it returns false.
  Bitboard attacked = attacks(other);
  int queenside = m.is_castle_queenside() ? 1 : 0;
  remove_piece(KING, side, m.from);
  remove_piece(ROOK, side, ROOK_FROM[side][queenside]);
  place_piece(KING, side, m.to);
  place_piece(ROOK, side, ROOK_TO[side][queenside]);
  set_to_move(other);
  flags |= CASTLED_MARK[side][queenside];
  uint8_t rank = byte_of(attacked, side == WHITE ? 0 : 7);
  // Bit n of the rank is file n: 0x1C covers C, D and E, and 0x70 covers E, F and G. An attack on
  // the B file doesn't prevent queen-side castling, as only the rook crosses it.
  return (rank & (queenside ? 0x1C : 0x70)) == 0;
}

bool Board::apply_with_undo(const Move& m, Undo& u) {
  // Saved before apply overwrites them, and regardless of its result, so a move found illegal can
  // also be taken back.
  u.ep_square = ep_square;
  u.flags = flags;
  u.half_move_clock = half_move_clock;
  return apply(m);
}

void Board::unapply(const Move& m, const Undo& u) {
  // The colour comes from the move because side_to_move has already passed to the opponent.
  Color c = m.color(), other = opposite(c);
  set_ep_square(u.ep_square);
  // The rights go back through the setter so that hash follows. Copying flags first would make
  // each right look unchanged and leave its key out; the copy afterwards restores the castled
  // marks.
  for (int n = 0; n < CASTLE_RIGHT_COUNT; ++n)
    set_castle_right(n, u.flags & CASTLE_RIGHT_FLAG[n]);
  flags = u.flags;
  half_move_clock = u.half_move_clock;
  if (c == BLACK && full_move_number > 1) --full_move_number;
  if (m.kind() == PAWN && m.is_en_passant()) {
    // Uses the saved square, the one apply worked from, to find where the taken pawn stood.
    Square taken = c == WHITE ? u.ep_square - 8 : u.ep_square + 8;
    if (taken >= 0 && taken < 64) place_piece(PAWN, other, taken);
  }
  if (m.is_castle_kingside() || m.is_castle_queenside()) {
    int queenside = m.is_castle_queenside() ? 1 : 0;
    place_piece(KING, c, m.from);
    place_piece(ROOK, c, ROOK_FROM[c][queenside]);
    remove_piece(KING, c, m.to);
    remove_piece(ROOK, c, ROOK_TO[c][queenside]);
    set_to_move(opposite(to_move()));
    return;
  }
  set_to_move(opposite(to_move()));
  // The mover, or the piece it promoted to, must go before the captured piece returns to the same
  // square; the other order would clear the restored piece's occupancy.
  remove_piece(m.promote() != NULL_KIND ? m.promote() : m.kind(), c, m.to);
  if (m.capture() != NULL_KIND && !m.is_en_passant()) place_piece(m.capture(), other, m.to);
  place_piece(m.kind(), c, m.from);
}

int count_legal_moves(const Board& b) {
  MoveList list(b);
  int count = 0;
  for (int i = 0; i < list.count; ++i) {
    // A fresh copy per move is needed because apply alters the board even for the moves it
    // rejects.
    Board copy = b;
    if (copy.apply(list[i])) ++count;
  }
  return count;
}
