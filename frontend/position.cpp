// Position and perft commands: looking at the game's position and checking
// the move machinery against it.  Only APPLY changes the session.
#include "frontend/position.h"

#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/board.h"
#include "engine/eval.h"
#include "engine/search.h"
#include "frontend/pgn.h"
#include "frontend/session.h"

void print_bitboard(Bitboard b) {
  std::string grid;
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      grid += test_bit(b, make_square(rank, file)) ? 'X' : '.';
      grid += ' ';
    }
    grid += '\n';
  }
  grid += '\n';
  fputs(grid.c_str(), stderr);
}

int display_board(const TokenList&) {
  printf("%s\n", game_board.to_string().c_str());
  return 1;
}

int print_fen(const TokenList&) {
  printf("%s\n", game_board.to_fen().c_str());
  return 1;
}

int print_eval(const TokenList&) {
  printf("%i\n", int(Eval(game_board).evaluate()));
  return 1;
}

int print_moves(const TokenList&) {
  MoveList list(game_board);
  for (int i = 0; i < list.count; ++i) std::cout << game_board.to_san(list[i]) << "\n";
  return 1;
}

int print_hash(const TokenList&) {
  std::cout << game_board.hash << "\n";
  return 1;
}

int perft_command(const TokenList& args) {
  if (args.empty()) return 1;
  int n = to_int(args[0]);
  for (int d = 1; d <= n; ++d) {
    uint64_t t0 = now_ms();
    uint64_t count = game_board.perft(d);
    uint64_t t1 = now_ms();
    printf("perft (%i) = %9" PRIu64 ", ", d, count);
    printf("%5.2f seconds\n", double(uint64_t(t1 - t0)) / 1000);
  }
  return 1;
}

// A depth below 1 would never reach the leaves.
int divide_command(const TokenList& args) {
  if (args.empty()) return 1;
  int depth = to_int(args[0]);
  if (depth >= 1) game_board.divide(depth);
  return 1;
}

// Only a generated move of the side to move is played, so a text that names
// none of them leaves the board alone.  A generated move stays played even
// when it leaves the mover's king attacked.
int apply_command(const TokenList& args) {
  if (args.empty()) return 1;
  engine_running = false;
  const Move m = game_board.find_coordinate_move(args[0]);
  if (m != NULL_MOVE) game_board.apply(m);
  return 1;
}

int attacks_command(const TokenList&) {
  print_bitboard(game_board.attacks(opposite(game_board.to_move())));
  return 1;
}

int dump_pgn(const TokenList&) {
  PgnReader reader;
  PgnGame game;
  reader.open("all.pgn");
  for (;;) {
    std::cout << "Reading a game...\n";
    auto event = game.tags.find("Event");
    if (event != game.tags.end()) std::cout << event->second;
    game = reader.read_game();
    if (reader.state == PGN_NO_MORE_GAMES) break;
    std::cout << "Finished a game.\n\n";
  }
  std::cout << "Null game.\n";
  reader.close();
  return 1;
}
