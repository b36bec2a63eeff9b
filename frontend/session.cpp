// Start-up of the session, the main loop, input polling and the end of a game.
#include "frontend/session.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/eval.h"
#include "engine/search.h"
#include "frontend/commands.h"

namespace {

// One read takes at most 4095 characters; the rest of a longer line comes
// with the next read as a line of its own.
char line_buffer[4096];

// The 100 ms pause between engine steps.  It ends early when input arrives,
// so a command (above all the GUI's move, on the engine's clock) is taken up
// at once instead of up to 100 ms later.
void sleep_idle() {
  struct pollfd fd = {0, POLLIN, 0};
  poll(&fd, 1, 100);
}

}  // namespace

const char* banner() {
  static const std::string text = std::string(PROGRAM_NAME) + " v. " + PROGRAM_VERSION +
                                  "\n"
                                  "A chess engine for the XBoard protocol. "
                                  "Type 'help' for a list of commands.\n"
                                  "Copyright (c) the Tarvold authors.";
  return text.c_str();
}

void initialize() {
  init_tables();
  init_session();
}

void init_session() {
  game_board = start_position();
  engine_color = BLACK;
  engine_running = false;
  // Clearing writes the whole transposition table, and the pawn table's pages
  // are provided too, so the first search pays no page faults on its clock.
  global_search.clear();
  global_search.verbose = 1;
  pawn_table.provide_pages();
  // No buffers at all: what a GUI sends is never held back in a stdio buffer
  // (so polling the descriptor tells the truth), and printf and std::cout,
  // which stays synchronised with stdio, reach the output in call order.
  setvbuf(stdin, nullptr, _IONBF, 0);
  setvbuf(stdout, nullptr, _IONBF, 0);
  quiet = 0;
  output_style = 0;
  prompt = "> ";
}

void print_prompt() {
  if (prompt && !quiet) fputs(prompt, stdout);
}

// True when a read would not block: a line is waiting, or the input has
// ended or failed (the read then reports it and the session ends).
bool input_available() {
  struct pollfd fd = {0, POLLIN, 0};
  int ready = poll(&fd, 1, 0);
  if (ready < 0) return errno != EINTR;
  return ready > 0;
}

// Only a clock of exactly 100 ends the game (a FEN may give more), and a
// mate stands even when the mating move brought the clock there.
GameStatus game_status() {
  const Color side = game_board.to_move();
  const bool legal_move = count_legal_moves(game_board) > 0;
  if (!legal_move && in_check(game_board, side))
    return side == BLACK ? GAME_WIN_WHITE : GAME_WIN_BLACK;
  if (game_board.half_move_clock == 100) return GAME_DRAW;
  if (global_search.is_triple_rep(game_board)) return GAME_DRAW;
  return legal_move ? GAME_IN_PROGRESS : GAME_DRAW;
}

void announce_result(GameStatus status) {
  ASSERT(status != GAME_IN_PROGRESS);
  switch (status) {
    case GAME_WIN_WHITE: printf("1-0 {White mates}\n"); break;
    case GAME_WIN_BLACK: printf("0-1 {Black mates}\n"); break;
    default: printf("1/2-1/2 {Draw}\n"); break;
  }
  engine_running = false;
}

void check_game_end() {
  const GameStatus status = game_status();
  if (status != GAME_IN_PROGRESS) announce_result(status);
}

void engine_step() {
  if (!engine_running) return;
  if (game_status() != GAME_IN_PROGRESS) return;
  if (game_board.to_move() != engine_color) return;

  const Move m = find_game_move();
  ASSERT(m != NULL_MOVE);
  const std::string text = game_board.to_coordinate(m);
  const bool legal = game_board.apply(m);
  ASSERT(legal);
  global_search.rt_push(game_board);
  printf("move %s\n", text.c_str());
  check_game_end();
}

void run_session() {
  if (!quiet) printf("%s\n", banner());
  print_prompt();
  for (;;) {
    if (!fgets(line_buffer, sizeof line_buffer, stdin)) return;
    size_t length = strlen(line_buffer);
    if (length > 0 && line_buffer[length - 1] == '\n') line_buffer[--length] = '\0';
    const std::string line(line_buffer, length);
    if (!dispatch_command(line.c_str())) return;
    print_prompt();
    // The engine thinks only while nobody is typing.
    while (!input_available()) {
      engine_step();
      sleep_idle();
    }
  }
}
