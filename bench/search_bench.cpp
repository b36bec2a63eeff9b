// Search speed and a node-count signature: ten varied positions, each
// searched from a cleared state to a fixed depth.  One line per position:
//   <name> depth <d> move <m> nodes <n> ms <t>
// then "total nodes <n> ms <t> nps <x>", then the build's word size and
// compiler.  The node counts depend only on the search and the evaluation,
// so they must agree between the 64-bit and the 32-bit build.  Options: -v
// shows the search's own output; a number adds that many plies to every
// depth (negative for a quick run).
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "core/board.h"
#include "engine/eval.h"
#include "engine/search.h"

namespace {

struct BenchPosition {
  const char* name;
  const char* fen;
  int depth;
};

const BenchPosition POSITIONS[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 9},
    {"italian", "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 8},
    {"queens-gambit", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", 8},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 7},
    {"attack", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 8},
    {"rook-trade", "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1", 10},
    {"rook-ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 11},
    {"pawn-ending", "8/8/1p3k2/p1p5/P1P2K2/1P6/8/8 w - - 0 1", 14},
    {"queen-ending", "8/6k1/8/3Q4/8/8/5Kp1/8 w - - 0 1", 10},
};

uint64_t iteration_nodes(const Search& s) {
  uint64_t sum = 0;
  for (int d = 0; d < MAX_PLY; ++d) sum += s.stats[STAT_NODES + d];
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  bool show = false;
  int extra = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-v") == 0)
      show = true;
    else
      extra = atoi(argv[i]);
  }
  init_tables();
  // As the program's set-up does: the pawn table's pages before any search
  // (the first clear below writes the transposition table).
  pawn_table.provide_pages();

  std::ostringstream sink;
  std::streambuf* saved = std::cout.rdbuf();
  uint64_t total_nodes = 0, total_ms = 0;
  for (const BenchPosition& p : POSITIONS) {
    const Board b = from_fen_string(p.fen, false);
    const int depth = std::max(1, p.depth + extra);
    global_search.clear();
    global_search.set_fixed_time(0x100000);
    global_search.set_fixed_depth(depth);
    if (!show) std::cout.rdbuf(sink.rdbuf());
    const uint64_t start = now_ms();
    const Move m = global_search.find_move(b, depth);
    const uint64_t ms = now_ms() - start;
    std::cout.rdbuf(saved);
    sink.str("");
    const uint64_t nodes = iteration_nodes(global_search);
    total_nodes += nodes;
    total_ms += ms;
    std::string move = m == NULL_MOVE ? "none" : b.to_coordinate(m);
    printf("%-14s depth %2d move %-6s nodes %10" PRIu64 " ms %6" PRIu64 "\n", p.name, depth,
           move.c_str(), nodes, ms);
    fflush(stdout);
  }
  printf("total nodes %" PRIu64 " ms %" PRIu64 " nps %.0f\n", total_nodes, total_ms,
         total_ms ? double(total_nodes) * 1000.0 / double(total_ms) : 0.0);
  // What a figure was measured on: word size and compiler (one thread).
  printf("build %d-bit, gcc " __VERSION__ ", one thread\n", int(sizeof(void*) * 8));
  return 0;
}
