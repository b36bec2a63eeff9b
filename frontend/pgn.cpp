// The PGN reader: tag pairs, SAN move text with move numbers, brace comments,
// variations, a few annotation words and a result.  Moves are replayed on the
// reader's own board as they are read, so every stored move is a full move
// that was legal in its position.  Faults are reported here and the next
// game starts at the next '['.
#include "frontend/pgn.h"

#include <sys/stat.h>

#include <iostream>

namespace {

// The white-space characters of the C locale, without depending on the locale.
bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

void push_back(int c, FILE* f) {
  if (c != EOF) ungetc(c, f);
}

bool at_end(FILE* f) {
  int c = fgetc(f);
  if (c == EOF) return true;
  ungetc(c, f);
  return false;
}

// Reads up to the first white-space character or the end of the file; the
// white-space character is consumed when `keep_blank` is false.
std::string read_word(FILE* f, bool keep_blank) {
  std::string word;
  int c;
  while ((c = fgetc(f)) != EOF && !is_blank(c)) word += char(c);
  if (keep_blank) push_back(c, f);
  return word;
}

bool is_annotation(const std::string& w) {
  static const char* const words[] = {"=", "!", "?", "+=", "=+", "+/-", "-/+", "+-", "-+"};
  for (const char* a : words)
    if (w == a) return true;
  return false;
}

}  // namespace

PgnReader::PgnReader() : state(PGN_OK), file(nullptr) {}

PgnReader::~PgnReader() {
  if (file) close();
}

// A directory opens for reading, but every read of it fails: it is no file
// to read games from, so it is refused like a path that does not open.
void PgnReader::open(const char* path) {
  file = fopen(path, "r");
  struct stat info;
  if (file && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    fclose(file);
    file = nullptr;
  }
  if (!file) state = PGN_FILE_ERROR;
}

int PgnReader::close() {
  if (!file) return EOF;
  int r = fclose(file);
  file = nullptr;
  return r;
}

void PgnReader::skip_space() {
  int c;
  while ((c = fgetc(file)) != EOF) {
    if (c == '{') {
      while ((c = fgetc(file)) != EOF && c != '}') {
      }
      continue;
    }
    if (is_blank(c)) continue;
    ungetc(c, file);
    return;
  }
}

void PgnReader::read_tags(PgnGame& game) {
  for (;;) {
    skip_space();
    int c = fgetc(file);
    if (c != '[') {
      push_back(c, file);
      return;
    }
    std::string name = read_word(file, true), value;
    for (;;) {
      c = fgetc(file);
      if (c == '"') {
        while ((c = fgetc(file)) != EOF && c != '"') value += char(c);
      }
      if (c == EOF) {
        state = PGN_FILE_ERROR;
        return;
      }
      if (c == ']') break;
      if (c != '"') value += char(c);
    }
    game.tags[trim(name)] = trim(value);
  }
}

void PgnReader::skip_variation() {
  int depth = 0, c;
  while ((c = fgetc(file)) != EOF) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth == 0) return;
  }
}

void PgnReader::read_moves(PgnGame& game) {
  auto fen = game.tags.find("FEN");
  board = fen != game.tags.end() ? from_fen_string(fen->second, false) : start_position();
  std::string word;
  for (;;) {
    skip_space();
    word.clear();
    int c = fgetc(file);
    if (c == EOF) return;
    if (c == '(') {
      ungetc(c, file);
      skip_variation();
    } else if (c == '*') {
      word = "*";
      break;
    } else if (is_digit(c)) {
      int d = fgetc(file);
      if (d == '-' || d == '/') {
        word = std::string(1, char(c)) + char(d) + read_word(file, false);
        break;
      }
      // A move number such as 12. or 12..., also with the move written on.
      push_back(d, file);
      while ((d = fgetc(file)) != EOF && (is_digit(d) || d == '.')) {
      }
      push_back(d, file);
    } else {
      ungetc(c, file);
      word = read_word(file, false);
    }
    if (word.empty() || is_annotation(word)) continue;
    Move m = board.from_san(word);
    if (!board.apply(m)) throw ErrorText("Got bad move: " + word);
    game.moves.push_back(m);
  }
  if (word == "1-0")
    game.result = WHITE;
  else if (word == "0-1")
    game.result = BLACK;
  else if (word == "1/2-1/2")
    game.result = NULL_COLOR;
  else
    throw ErrorText("Bad result string: " + word);
}

PgnGame PgnReader::read_game() {
  PgnGame game;
  // Without a file there is nothing to read; callers stop at this state.
  if (!file) {
    state = PGN_NO_MORE_GAMES;
    return game;
  }
  if (state == PGN_PARSE_ERROR) {
    int c;
    while ((c = fgetc(file)) != EOF && c != '[') {
    }
    push_back(c, file);
    state = c == '[' ? PGN_OK : PGN_NO_MORE_GAMES;
  }
  skip_space();
  if (at_end(file)) {
    state = PGN_NO_MORE_GAMES;
    return game;
  }
  try {
    read_tags(game);
    skip_space();
    if (at_end(file)) {
      state = PGN_FILE_ERROR;
      return game;
    }
    read_moves(game);
  } catch (const ErrorText& text) {
    std::cerr << "Parse error reading PGN:" << text << "\n";
    state = PGN_PARSE_ERROR;
  }
  return game;
}
