// FEN records, the board display, kind letters and names, coordinate
// notation and SAN.
#include <cctype>
#include <iostream>
#include <string>

#include "core/board.h"

namespace {

// Converts between Board and Move values and their text forms: FEN, a plain display, coordinate
// moves and SAN. Reading a FEN starts from cleared_board and changes it field by field, while
// writing goes through piece_char and state_fields, which both board printers share. Move text is
// resolved against the generated move list, so a successful lookup yields a move with all its
// fields set. Malformed FEN squares and unreadable SAN raise ErrorText, whereas a failed
// coordinate lookup returns NULL_MOVE.
bool is_file_letter(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank_digit(char c) { return c >= '1' && c <= '8'; }
// The letters that to_kind accepts.
bool is_kind_letter(char c) {
  // The cast matters: toupper is undefined for negative values other than EOF, which a plain char
  // can hold.
  switch (toupper((unsigned char)c)) {
    case 'B': case 'K': case 'N': case 'P': case 'Q': case 'R': return true;
  }
  return false;
}

std::string square_name(Square sq) {
  return std::string(1, char('a' + file_of(sq))) + char('1' + rank_of(sq));
}

// Clock fields are 16 bits wide; larger numbers saturate.
uint16_t clock_value(const std::string& word) {
  if (!is_number(word)) return 0;
  uint32_t v = 0;
  for (char c : word) {
    v = v * 10 + uint32_t(c - '0');
    if (v > 65535) return 65535;
  }
  return uint16_t(v);
}

// The flags start with all four castling rights and the hash with all four castle keys, so the two
// agree from the outset. Changing one here means changing the other.
Board cleared_board() {
  Board b;
  for (int c = 0; c < 2; ++c) b.by_color[c] = 0;
  for (int k = 0; k < 6; ++k) b.by_kind[k] = 0;
  b.occupied = b.occupied_45 = b.occupied_90 = b.occupied_135 = 0;
  b.side_to_move = WHITE;
  b.ep_square = 0;
  b.flags = WHITE_OO | WHITE_OOO | BLACK_OO | BLACK_OOO;
  b.half_move_clock = b.full_move_number = 0;
  b.material = 0;
  b.psq[WHITE] = b.psq[BLACK] = 0;
  for (int c = 0; c < 2; ++c) {
    for (int k = 0; k < 6; ++k) b.piece_count[c][k] = 0;
    for (int f = 0; f < 8; ++f) b.pawn_file_count[c][f] = 0;
  }
  b.pawn_hash = zobrist_side;
  b.hash = zobrist_side ^ zobrist_ep[0];
  for (int n = 0; n < CASTLE_RIGHT_COUNT; ++n) b.hash ^= zobrist_castle[n];
  return b;
}

// base is the first square of the current rank and offset the file within it. In the field for
// rank 2, "4P3" has base 8 and offset 4 at the P, giving square 12, e2. Characters other than
// letters, digits and '/' are skipped.
void read_placement(Board& b, const std::string& placement) {
  int base = 56, offset = 0;
  for (char c : placement) {
    if (isalpha((unsigned char)c)) {
      Kind k = to_kind(c);
      Color color = isupper((unsigned char)c) ? WHITE : BLACK;
      int sq = base + offset;
      // Must precede test_bit and place_piece, which need a square from 0 to 63. A ninth rank
      // makes base -8, and a ninth piece on the top rank gives 64.
      if (sq < 0 || sq > 63) throw ErrorText("Failure in from_fen: piece placed off the board");
      if (test_bit(b.occupied, sq))
        throw ErrorText("Failure in from_fen: two pieces on one square");
      b.place_piece(k, color, sq);
      ++offset;
    } else if (c >= '0' && c <= '9') {
      offset += c - '0';
    } else if (c == '/') {
      base -= 8;
      offset = 0;
    }
  }
}

// Only grants rights, so from_fen has to clear all four first. Other characters, '-' among them,
// are ignored.
void read_castling(Board& b, const std::string& field) {
  for (char c : field) {
    if (c == 'K') b.set_castle_right(WHITE_OO_RIGHT, true);
    if (c == 'Q') b.set_castle_right(WHITE_OOO_RIGHT, true);
    if (c == 'k') b.set_castle_right(BLACK_OO_RIGHT, true);
    if (c == 'q') b.set_castle_right(BLACK_OOO_RIGHT, true);
  }
}

void read_ep_square(Board& b, const std::string& field) {
  // Leaves the 0 set by cleared_board, which means no en-passant square.
  if (field[0] == '-') return;
  if (field.size() < 2 || !is_file_letter(field[0]) || !is_rank_digit(field[1]))
    throw ErrorText("Failure in from_fen: bad en-passant square " + field);
  // "e3" gives 4 + 8 * 2 = 20. The rank is not restricted here; ep_target in the move generator
  // decides whether the square can be used.
  b.set_ep_square((field[0] - 'a') + 8 * (field[1] - '1'));
}

// Side, castling, en-passant, clocks: the fields after the placement.
std::string state_fields(const Board& b) {
  std::string s = b.side_to_move == WHITE ? "w" : "b";
  s += ' ';
  std::string castling;
  if (b.flags & WHITE_OO) castling += 'K';
  if (b.flags & WHITE_OOO) castling += 'Q';
  if (b.flags & BLACK_OO) castling += 'k';
  if (b.flags & BLACK_OOO) castling += 'q';
  s += castling.empty() ? "-" : castling;
  s += ' ';
  s += b.ep_square == 0 ? "-" : square_name(b.ep_square);
  s += ' ' + std::to_string(b.half_move_clock) + ' ' + std::to_string(b.full_move_number);
  return s;
}

// to_fen recognises an empty square by the '.' returned here.
char piece_char(const Board& b, int rank, int file) {
  Kind k = b.kind_at(rank, file);
  if (k == NULL_KIND) return '.';
  char c = to_char(k);
  return b.color_at(rank, file) == WHITE ? c : char(tolower(c));
}

}  // namespace

// ---- Kind letters and names -----------------------------------------------

char to_char(Kind k) {
  ASSERT(k >= NULL_KIND && k <= KING);
  // NULL_KIND is -1, so adding 1 puts it on the '?' and PAWN on the 'P'.
  return "?PRNBQK"[k + 1];
}

// Takes either case and throws on other characters. is_kind_letter must accept the same set,
// because find_coordinate_move uses it to avoid that throw.
Kind to_kind(char c) {
  switch (toupper((unsigned char)c)) {
    case 'B': return BISHOP;
    case 'K': return KING;
    case 'N': return KNIGHT;
    case 'P': return PAWN;
    case 'Q': return QUEEN;
    case 'R': return ROOK;
  }
  throw ErrorText("Failure in to_kind");
}

std::ostream& operator<<(std::ostream& os, Kind k) {
  static const char* const names[7] = {"NULL_KIND", "PAWN",  "ROOK", "KNIGHT",
                                       "BISHOP",    "QUEEN", "KING"};
  ASSERT(k >= NULL_KIND && k <= KING);
  return os << names[k + 1];
}

// A colour that is neither WHITE nor BLACK prints nothing.
std::ostream& operator<<(std::ostream& os, Color c) {
  if (c == WHITE) os << "WHITE";
  if (c == BLACK) os << "BLACK";
  return os;
}

// ---- FEN and display ------------------------------------------------------

Board from_fen(const TokenList& fen, bool epd) {
  // Fields may be missing from the end. No fields gives an empty board with White to move; a
  // placement alone keeps all four castling rights; once a side field is present, rights come only
  // from the castling field.
  Board b = cleared_board();
  if (fen.empty()) return b;
  read_placement(b, fen[0]);
  if (fen.size() == 1) return b;
  // Only the first letter counts, and anything but 'w' or 'W' means Black.
  b.set_to_move(tolower((unsigned char)fen[1][0]) == 'w' ? WHITE : BLACK);
  for (int n = 0; n < CASTLE_RIGHT_COUNT; ++n) b.set_castle_right(n, false);
  if (fen.size() == 2) return b;
  read_castling(b, fen[2]);
  if (fen.size() < 4)
    b.set_ep_square(0);
  else
    read_ep_square(b, fen[3]);
  // An EPD record has operations after its fourth field, not clocks, so both counters stay 0.
  if (epd) return b;
  if (fen.size() > 4) b.half_move_clock = clock_value(fen[4]);
  if (fen.size() > 5) b.full_move_number = clock_value(fen[5]);
  return b;
}

Board from_fen_string(const std::string& fen, bool epd) { return from_fen(tokenize(fen), epd); }

Board start_position() { return from_fen(tokenize(START_FEN), false); }

std::string Board::to_fen() const {
  std::string s;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      char c = piece_char(*this, rank, file);
      if (c == '.') {
        ++empty;
        continue;
      }
      // A run of empty squares is written just before the piece that ends it; a run reaching the
      // h-file is written after the loop. A lone pawn on e2 gives '4', 'P', then '3'.
      if (empty) s += char('0' + empty);
      empty = 0;
      s += c;
    }
    if (empty) s += char('0' + empty);
    if (rank > 0) s += '/';
  }
  return s + ' ' + state_fields(*this);
}

std::string Board::to_string() const {
  std::string s = state_fields(*this) + '\n';
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      if (file > 0) s += ' ';
      s += piece_char(*this, rank, file);
    }
    if (rank > 0) s += '\n';
  }
  return s;
}

std::ostream& operator<<(std::ostream& os, const Board& b) { return os << b.to_string(); }

// ---- Coordinate notation --------------------------------------------------

// Text that names no two squares gives a move of kind NULL_KIND from a1 to
// a1, which equals no generated move.
Move Board::from_coordinate(const std::string& s) const {
  // The length test comes first so that the four index reads stay within the string.
  if (s.size() < 4 || !is_file_letter(s[0]) || !is_rank_digit(s[1]) || !is_file_letter(s[2]) ||
      !is_rank_digit(s[3]))
    return Move(0, 0, to_move(), NULL_KIND, NULL_KIND, NULL_KIND, false);
  Square from = (s[0] - 'a') + 8 * (s[1] - '1');
  Square to = (s[2] - 'a') + 8 * (s[3] - '1');
  // The kind comes from the board, not the text, so an empty origin square gives NULL_KIND.
  Kind kind = kind_at(from), capture = kind_at(to), promote = NULL_KIND;
  bool ep = false;
  if (kind == PAWN) {
    if (s.size() > 4) promote = to_kind(s[4]);
    // A pawn changing file onto an empty square is taken as en passant. capture stays NULL_KIND
    // here while the generated move carries PAWN; they still compare equal, since operator== looks
    // only at squares and promotion kind.
    ep = file_of(from) != file_of(to) && capture == NULL_KIND;
  }
  return Move(from, to, to_move(), kind, capture, promote, ep);
}

// Returns the generator's own move, with capture and en-passant fields filled in. The list is
// pseudo-legal, so the result may still leave the king in check. "e7e8" for a pawn finds nothing,
// because each generated move there has a promotion kind.
Move Board::find_coordinate_move(const std::string& s) const {
  // from_coordinate reads a fifth character only for a pawn, and raises on
  // one that is no kind letter.
  if (s.size() > 4 && !is_kind_letter(s[4]) && from_coordinate(s.substr(0, 4)).kind() == PAWN)
    return NULL_MOVE;
  const Move wanted = from_coordinate(s);
  const MoveList list(*this);
  for (int i = 0; i < list.count; ++i)
    if (list[i] == wanted) return list[i];
  return NULL_MOVE;
}

// The promotion letter is upper case, as in "e7e8Q"; from_coordinate reads either case.
std::string Board::to_coordinate(const Move& m) const {
  std::string s = square_name(m.from) + square_name(m.to);
  if (m.promote() != NULL_KIND) s += to_char(m.promote());
  return s;
}

// ---- SAN ------------------------------------------------------------------

std::string Board::to_san(const Move& m) const {
  // The comparison ignores kinds, so the a1-a1 move from_coordinate returns for bad text also ends
  // here, before the NULL_KIND test.
  if (m == NULL_MOVE) return "<null>";
  if (m.kind() == NULL_KIND) return "<san?>";
  if (m.is_castle_kingside()) return "O-O";
  if (m.is_castle_queenside()) return "O-O-O";
  std::string s;
  if (m.kind() != PAWN) s += to_char(m.kind());

  // Rivals: pseudo-legal moves of the same kind to the same square.
  MoveList list(*this);
  bool rivals = false, same_file = false, same_rank = false;
  for (int i = 0; i < list.count; ++i) {
    const Move& r = list[i];
    // Skipping moves from the same square keeps a pawn's four promotions from counting as rivals
    // of each other.
    if (r.kind() != m.kind() || r.to != m.to || r.from == m.from) continue;
    rivals = true;
    if (file_of(r.from) == file_of(m.from)) same_file = true;
    if (rank_of(r.from) == rank_of(m.from)) same_rank = true;
  }
  // The file is preferred, then the rank, then the whole square. Rooks on a1 and f1 give "Rad1";
  // rooks on a1 and a5 give "R1a3". wrote_file stops a pawn capture such as "exd5" from getting
  // its file letter twice.
  bool wrote_file = false;
  if (rivals) {
    if (!same_file) {
      s += char('a' + file_of(m.from));
      wrote_file = true;
    } else if (!same_rank) {
      s += char('1' + rank_of(m.from));
    } else {
      s += square_name(m.from);
      wrote_file = true;
    }
  }
  if (m.kind() == PAWN && m.capture() != NULL_KIND && !wrote_file)
    s += char('a' + file_of(m.from));
  if (m.capture() != NULL_KIND) s += 'x';
  s += square_name(m.to);
  if (m.promote() != NULL_KIND) s += std::string("=") + to_char(m.promote());

  // Played on a copy because apply changes the board and returns false for an illegal move.
  // Afterwards the opponent is to move, so the check test concerns the opponent's king; legal
  // moves are counted only when it is in check.
  Board copy = *this;
  if (!copy.apply(m)) return s + " <illegal>";
  if (in_check(copy, copy.to_move())) s += count_legal_moves(copy) > 0 ? "+" : "#";
  return s;
}

// Never returns normally. from_san relies on this: it has no return after its failing calls, its
// last line included.
void Board::from_san_error(const std::string& s) const {
  std::cerr << "Error parsing a SAN string: " << s << "\n" << *this << "\n";
  throw ErrorText("from_san: failed parsing " + s);
}

Move Board::from_san(const std::string& s) const {
  const Color side = to_move();
  const Square king_from = side == WHITE ? E1 : E8;
  if (s.compare(0, 3, "O-O") == 0) {
    const Square king_to = s.compare(0, 5, "O-O-O") == 0 ? king_from - 2 : king_from + 2;
    MoveList list(*this);
    for (int i = 0; i < list.count; ++i)
      if (list[i].kind() == KING && list[i].from == king_from && list[i].to == king_to)
        return list[i];
    from_san_error(s);
  }

  size_t pos = 0;
  auto next = [&]() { return pos < s.size() ? s[pos] : '\0'; };
  if (s.empty()) from_san_error(s);
  Kind kind = PAWN;
  if (isupper((unsigned char)s[0])) {
    kind = to_kind(s[0]);
    ++pos;
  }
  if (pos == s.size()) from_san_error(s);
  int file = -1, rank = -1, origin_file = -1, origin_rank = -1;
  bool capture = false;
  Kind promote = NULL_KIND;
  if (next() == 'x') capture = true, ++pos;
  if (is_file_letter(next())) file = s[pos++] - 'a';
  if (is_rank_digit(next())) rank = s[pos++] - '1';
  if (next() == 'x') capture = true, ++pos;
  if (is_file_letter(next())) {
    origin_file = file;
    origin_rank = rank;
    file = s[pos++] - 'a';
    if (is_rank_digit(next())) rank = s[pos++] - '1';
  }
  if (next() == '=') {
    ++pos;
    if (pos == s.size()) from_san_error(s);
    promote = to_kind(s[pos++]);
  }
  if (file < 0 || rank < 0) from_san_error(s);
  const Square to = file + 8 * rank;

  // A promotion kind exactly on a pawn's move to its last rank, and never a
  // king or pawn.
  const bool promotes = kind == PAWN && rank == (side == WHITE ? 7 : 0);
  if (promotes != (promote != NULL_KIND) || promote == KING || promote == PAWN)
    from_san_error(s);

  MoveList list(*this);
  for (int i = 0; i < list.count; ++i) {
    Move m = list[i];
    if (m.kind() != kind || m.to != to) continue;
    if (origin_file >= 0 && file_of(m.from) != origin_file) continue;
    if (origin_rank >= 0 && rank_of(m.from) != origin_rank) continue;
    Board copy = *this;
    if (!copy.apply(m)) continue;
    m.promote_bits = promote;
    if (capture && m.capture() == NULL_KIND) from_san_error(s);
    return m;
  }
  from_san_error(s);
}
