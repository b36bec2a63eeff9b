// A reader for the working subset of PGN that the tools need.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/board.h"

enum PgnState : int32_t {
  PGN_OK = 0,
  PGN_NO_MORE_GAMES = 1,
  PGN_PARSE_ERROR = 2,
  PGN_FILE_ERROR = 3
};

// The result of a game that gives none.
const int32_t PGN_NO_RESULT = -2;

struct PgnGame {
  int32_t result = PGN_NO_RESULT;  // 0 white won, 1 black won, -1 draw
  std::vector<Move> moves;
  std::map<std::string, std::string> tags;
};

struct PgnReader {
  Board board;
  int32_t state;
  FILE* file;

  PgnReader();
  ~PgnReader();
  PgnReader(const PgnReader&) = delete;
  PgnReader& operator=(const PgnReader&) = delete;

  void open(const char* path);
  int close();
  PgnGame read_game();

  void skip_space();
  void read_tags(PgnGame& game);
  void read_moves(PgnGame& game);
  void skip_variation();
};
