// Perft speed: our move generator and apply on the start position (depth 6)
// and Kiwipete (depth 5), and, when Debian's stockfish is installed, the same
// walks by stockfish for comparison.  One result per line:
//   tarvold <name> depth <d> nodes <n> ms <t> nps <x> [ok|WRONG expected <n>]
//   stockfish startup ms <t>
//   stockfish <name> depth <d> nodes <n> ms <t> nps <x>   (start-up taken out)
//   ratio <name> <tarvold ms / stockfish ms, or n/a for a walk too short to time>
//   build <bits>-bit, gcc <version>, one thread
// Optional argument: a depth reduction (e.g. 2) for a quick run.
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/board.h"

namespace {

const char* const STOCKFISH = "/usr/games/stockfish";

struct BenchCase {
  const char* name;
  const char* fen;
  int depth;
  uint64_t nodes[7];  // published counts, index = depth
};

const BenchCase CASES[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6,
     {1, 20, 400, 8902, 197281, 4865609, 119060324}},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5,
     {1, 48, 2039, 97862, 4085603, 193690690, 0}},
};

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void print_rate(const char* who, const char* name, int depth, uint64_t nodes, double secs) {
  printf("%s %s depth %d nodes %" PRIu64 " ms %.0f nps %.0f", who, name, depth, nodes,
         secs * 1000.0, secs > 0 ? double(nodes) / secs : 0.0);
}

// Runs stockfish's own perft on the position.  Returns the elapsed seconds,
// process start-up included, or a negative value when no count came back.
double stockfish_perft(const BenchCase& c, int depth, uint64_t& nodes) {
  std::string cmd = std::string(STOCKFISH) + " <<'EOF'\nposition fen " + c.fen + "\ngo perft " +
                    std::to_string(depth) + "\nquit\nEOF\n";
  double start = now_seconds();
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char line[256];
  bool found = false;
  while (fgets(line, sizeof line, pipe))
    if (sscanf(line, "Nodes searched: %" SCNu64, &nodes) == 1) found = true;
  pclose(pipe);
  double secs = now_seconds() - start;
  return found ? secs : -1;
}

}  // namespace

int main(int argc, char** argv) {
  init_tables();
  int reduce = argc > 1 ? atoi(argv[1]) : 0;
  bool have_stockfish = access(STOCKFISH, X_OK) == 0;
  bool all_ok = true;
  // Stockfish's start-up (network loading) is timed once with a depth-1 walk
  // and taken out of its figures.
  double startup = 0;
  if (have_stockfish) {
    uint64_t ignored = 0;
    startup = stockfish_perft(CASES[0], 1, ignored);
    if (startup < 0) have_stockfish = false;
    else printf("stockfish startup ms %.0f\n", startup * 1000.0);
  }
  for (const BenchCase& c : CASES) {
    int depth = c.depth - (reduce > 0 ? reduce : 0);
    if (depth < 1) depth = 1;
    Board b = from_fen_string(c.fen, false);
    double start = now_seconds();
    uint64_t nodes = b.perft(depth);
    double ours = now_seconds() - start;
    print_rate("tarvold", c.name, depth, nodes, ours);
    if (nodes == c.nodes[depth]) {
      printf(" ok\n");
    } else {
      printf(" WRONG expected %" PRIu64 "\n", c.nodes[depth]);
      all_ok = false;
    }
    if (!have_stockfish) continue;
    uint64_t sf_nodes = 0;
    double theirs = stockfish_perft(c, depth, sf_nodes);
    if (theirs < 0) {
      printf("stockfish %s failed\n", c.name);
      continue;
    }
    theirs = theirs > startup ? theirs - startup : 0;
    print_rate("stockfish", c.name, depth, sf_nodes, theirs);
    // A walk much shorter than the start-up's jitter cannot be timed this way.
    if (theirs < 0.05)
      printf("\nratio %s n/a\n", c.name);
    else
      printf("\nratio %s %.2f\n", c.name, ours / theirs);
  }
  // What a figure was measured on: word size and compiler (one thread).
  printf("build %d-bit, gcc " __VERSION__ ", one thread\n", int(sizeof(void*) * 8));
  fflush(stdout);
  return all_ok ? 0 : 1;
}
