// Developer commands that exercise the engine without a GUI: the hash
// self-test, a fixed-depth benchmark search, EPD test lines and self-play.
#include "frontend/devtools.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "core/board.h"
#include "engine/search.h"
#include "frontend/session.h"

namespace {

const int BENCH_DEFAULT_DEPTH = 6;
const int32_t BENCH_TIME_MS = 1048576;  // long enough that only the depth ends it
const int32_t SELF_PLAY_TIME_MS = 1000;
const int32_t EPD_TIME_MS = 1000;
const int32_t EPD_SEARCH_DEPTH = 100;
const int TEST_HASHING_DEPTH = 5;

unsigned digit_value(char c) { return unsigned(c - '0'); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes the operand of an EPD operation off the front of `ops`.
std::string take_operand(TokenList& ops) {
  if (ops.empty()) throw ErrorText("Missing operand in EPD line");
  std::string operand = first(ops);
  ops = rest(ops);
  return operand;
}

void run_perft_test(Board& test, const std::string& fen, const std::string& op,
                    TokenList& ops) {
  if (op.size() != 2 || !is_digit(op[1])) throw ErrorText("Bad format in D<digit> opcode");
  const std::string operand = take_operand(ops);
  if (!is_number(operand)) throw ErrorText("Bad operand in D<digit> opcode");
  const unsigned depth = digit_value(op[1]);
  const int64_t expected = to_int(operand);
  const uint64_t count = test.perft_unapply(int(depth));
  const bool passed = uint64_t(expected) == count;
  printf("%s %" PRIu64 "\n", passed ? "PASS" : "FAIL", count);
  if (!passed) printf("Position %s fails at depth %i.\n", fen.c_str(), int(depth));
}

void run_best_move_test(const Board& test, const std::string& fen, TokenList& ops) {
  const std::string operand = take_operand(ops);
  const Move expected = test.from_san(operand);
  const std::string san = test.to_san(expected);
  std::cout << "Trying " << fen << " bm " << san << "\n";
  global_search.clear();
  global_search.set_fixed_time(EPD_TIME_MS);
  global_search.verbose = 1;
  engine_running = true;
  // A position without a legal move gives NULL_MOVE, which fails the test.
  const Move found = global_search.find_move(test, EPD_SEARCH_DEPTH);
  engine_running = false;
  std::cout << (found == expected ? "PASS: " : "FAIL: ") << fen << " bm " << san << "\n\n";
}

void print_board() { std::cout << game_board.to_string() << "\n\n"; }

void write_pawn_line(std::ofstream& out, const Board& b) {
  for (Color c = WHITE; c <= BLACK; ++c) {
    const Bitboard pawns = b.pieces(c, PAWN);
    for (Square sq = 0; sq < 64; ++sq) out << (test_bit(pawns, sq) ? "1 " : "0 ");
  }
  out << "\n" << std::flush;  // the lines must survive the process being killed
}

// Plays the game on game_board to its end; the positions are not recorded in
// the repetition table, so only mate, stalemate or the 100-ply rule end it.
// Returns false when the search came back without a move, which leaves the
// game unfinished; a position with a legal move always gets one.
bool play_game(std::ofstream* pawn_file) {
  while (game_status() == GAME_IN_PROGRESS) {
    if (pawn_file) write_pawn_line(*pawn_file, game_board);
    print_board();
    const Move m = find_game_move();
    if (m == NULL_MOVE) return false;
    game_board.apply(m);
  }
  print_board();
  check_game_end();
  return true;
}

}  // namespace

int test_hashing_command(const TokenList&) {
  std::cout << test_hashing(game_board, TEST_HASHING_DEPTH) << "\n";
  return 1;
}

int bench(const TokenList& words) {
  const TokenList args = rest(words);
  int32_t depth = BENCH_DEFAULT_DEPTH;
  if (!args.empty() && is_number(args[0])) depth = to_int(args[0]);
  global_search.set_fixed_time(BENCH_TIME_MS);
  global_search.find_move(game_board, depth);
  return 1;
}

int play_self(const TokenList&) {
  game_board = start_position();
  engine_running = true;
  global_search.set_fixed_time(SELF_PLAY_TIME_MS);
  if (!play_game(nullptr)) engine_running = false;
  return 1;
}

int dump_pawns(const TokenList&) {
  std::ofstream out("pawn_struct");
  for (;;) {
    game_board = start_position();
    if (!play_game(&out)) {
      // Every further game would stall the same way: stop rather than spin.
      engine_running = false;
      return 1;
    }
  }
}

int run_epd(const TokenList& words) {
  const TokenList args = rest(words);
  if (args.size() < 4) throw ErrorText("Bad format in EPD line: fewer than four FEN fields");
  const std::string fen = join(slice(args, 0, 3), " ");
  TokenList ops = slice_from(args, 4);
  Board test = from_fen_string(fen, true);
  while (!ops.empty()) {
    const std::string op = first(ops);
    ops = rest(ops);
    if (!op.empty() && op[0] == 'D') {
      run_perft_test(test, fen, op, ops);
    } else if (op == "bm") {
      run_best_move_test(test, fen, ops);
    } else {
      break;  // an operation we do not run ends the line
    }
  }
  return 1;
}
