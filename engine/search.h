// The search state and the search: transposition and repetition tables, time
// control, exchange evaluation, move ordering, node and quiescence searches,
// iterative deepening with its thinking output and statistics.
#pragma once

#include <cstdint>

#include <boost/unordered_map.hpp>

#include "core/board.h"
#include "engine/invariant_divisor.h"

enum TimeMode : int32_t { CONVENTIONAL = 0, ICS = 1, EXACT = 2 };

struct TimeControl {
  int32_t mode;
  int32_t moves_ptc;
  int32_t time_ptc;
  int32_t increment;
  int32_t fixed_time;
  int32_t fixed_depth;
  int32_t time_remaining;
  int32_t moves_remaining;
};

enum Bound : uint8_t { BOUND_NONE = 0, BOUND_LOWER = 1, BOUND_UPPER = 2, BOUND_EXACT = 3 };

struct TTEntry {
  HashKey key;
  Move best_move;
  int16_t score;
  int8_t depth;
  uint8_t bound;
  uint8_t padding[8];  // keeps the slot at 32 bytes in both builds
};
static_assert(sizeof(TTEntry) == 32, "a table slot is 32 bytes");

// Indexes into Search::stats.
enum StatSlot : int {
  STAT_NODES = 0,        // 0..255: nodes of the iteration of depth d
  STAT_TIME = 256,       // 256..511: milliseconds of the iteration of depth d
  STAT_PV_HIST = 512,    // 512..521
  STAT_QPV_HIST = 522,   // 522..531
  STAT_ASP = 532,
  STAT_DLT = 533,
  STAT_EXT = 534,
  STAT_XFT = 535,
  STAT_FUT = 536,
  STAT_LMR = 537,
  STAT_NULL = 538,
  STAT_RZR = 539,
  STAT_COUNT = 540
};

const int MATE = 20000;
const int MATE_BOUND = 19744;  // any score beyond this in magnitude is a mate
const int MAX_PLY = 256;

typedef boost::unordered_map<HashKey, int32_t> RepetitionTable;

uint64_t now_ms();

// The deadline a search under tc starts at time now: 0 never, since 0 means
// "no deadline"; a time already past is at least 1 so that it still stops.
uint64_t compute_deadline(const TimeControl& tc, uint64_t now);
// The recapture of the exchange evaluation: the least valuable piece of x's
// side to move that attacks `to` (lowest square among equals), or NULL_MOVE.
Move least_valuable_capturer(const Board& x, Square to);
// Insertion sort of a list by scores (one per entry), highest first; equal
// scores keep their order.  The scores move with their moves.
void sort_by_score(MoveList& list, int32_t* scores);

// Ordering keys for picking moves one at a time: a move's score above its
// list index, reversed, so the highest key is the highest score and, among
// equal scores, the earliest move.  Picking the highest key each time gives
// exactly the order of sort_by_score, and a node that is cut off after its
// first few moves never sorts the rest.
struct PickOrder {
  int64_t keys[256];

  // Keys for entries first..count-1 of a list from their scores.
  void set(const int32_t* scores, int first, int count) {
    for (int i = first; i < count; ++i) keys[i] = int64_t(scores[i]) * 256 + (255 - i);
  }
  // Brings the best of the moves from index i on to index i.
  void pick(MoveList& list, int i) {
    int best = i;
    for (int j = i + 1; j < list.count; ++j)
      if (keys[j] > keys[best]) best = j;
    if (best == i) return;
    const Move m = list[i];
    list[i] = list[best];
    list[best] = m;
    const int64_t k = keys[i];
    keys[i] = keys[best];
    keys[best] = k;
  }
};

bool move_to_front(MoveList& list, const Move& m);

// The history and mate-history entries of a list's moves (one per entry) and
// the two maxima, as they stood at one moment: a node that orders its moves
// after searching the table move scores them with these.
struct HistorySnapshot {
  uint64_t history[256];
  uint64_t mate_history[256];
  uint64_t history_max;
  uint64_t mate_history_max;
};
// Charges an engine move that took elapsed milliseconds to the clock fields.
void update_clock(TimeControl& tc, uint64_t elapsed);

struct Search {
  uint64_t tt_size;
  TTEntry* tt;
  uint64_t tt_hits;
  uint64_t tt_misses;
  uint64_t tt_stores;
  uint64_t tt_collisions;
  RepetitionTable rt;
  TimeControl time_control;
  uint64_t deadline;
  uint8_t stopped;
  uint8_t verbose;
  uint64_t iteration_start;
  uint64_t qnodes;
  uint64_t nodes;
  uint64_t stats[STAT_COUNT];
  uint64_t history[64][64];
  uint64_t history_max;
  uint64_t mate_history[64][64];
  uint64_t mate_history_max;
  // The two maxima prepared for division, renewed when a maximum changes.
  InvariantDivisor history_divisor;
  InvariantDivisor mate_history_divisor;
  Move killers[MAX_PLY];
  Move killers2[MAX_PLY];
  Move mate_killers[MAX_PLY];
  // The move to play when the deadline passes before the first iteration
  // completes: the last root move that raised the root's score.  root_hash
  // tells the root from its null-move child, which has the same ply.
  HashKey root_hash;
  Move root_move;

  Search();
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  void clear();
  void reset_statistics();
  void clear_tt();
  void rt_push(const Board& b);
  bool is_triple_rep(const Board& b) const;
  void set_fixed_time(int32_t ms);
  void set_fixed_depth(int32_t depth);
  uint64_t tt_index(HashKey key) const {
    return tt_size == 0x400000 ? (key & 0x3fffff) : key % tt_size;
  }
  // A hint only: starts loading the slot of a position searched soon.
  void prefetch_slot(HashKey key) const { __builtin_prefetch(&tt[tt_index(key)]); }
  // Throws 1 once the deadline has passed.
  void check_deadline();

  // Exchange evaluation and ordering.
  static int16_t see(const Board& b, const Move& m);
  void order_moves(const Board& b, int ply, MoveList& list);
  // order_moves with the table move given, so that nothing is counted.
  void order_moves_with(const Board& b, int ply, MoveList& list, const Move& hash_move);
  // The table move of b for ordering (NULL_MOVE when none), counted as a hit
  // or a miss.
  Move probe_hash_move(const Board& b);
  // The ordering scores of the list's moves, one per entry, in list order.
  // With a snapshot, the history terms come from it instead of the tables.
  void score_moves(const Board& b, int ply, const MoveList& list, const Move& hash_move,
                   int32_t* scores, const HistorySnapshot* snapshot = nullptr);
  void take_history_snapshot(const MoveList& list, HistorySnapshot& snapshot) const;

  // Top of the search.
  Move find_move(const Board& b, int32_t depth);
  int16_t run(const Board& b, int32_t depth, MoveList& pv);
  int16_t iterative_deepening(const Board& b, int32_t depth, MoveList& pv);
  int16_t search_root(const Board& b, int depth, MoveList& pv, int16_t previous);
  // Writes the slot for key, counting the store and a collision with another
  // position.  A mate score goes in as a distance from the node at ply.
  void tt_store(TTEntry& slot, HashKey key, const Move& best, int score, int depth, int ply,
                Bound bound);
  // The first move of pv; for a search of b that completed no iteration,
  // root_move, else the first legal move of the ordered root list, counting
  // no table probe.  NULL_MOVE when b has no legal move.
  Move move_to_play(const Board& b, const MoveList& pv);
  void print_thinking(const Board& b, int depth, int16_t score, const MoveList& pv);
  void print_statistics();

  // Node and quiescence searches.
  int16_t search(const Board& b, int depth, int ply, MoveList& pv, int16_t alpha,
                 int16_t beta, bool null_ok);
  int16_t search_moves(const Board& b, int depth, int ply, MoveList& pv, int16_t alpha,
                       int16_t beta, bool null_ok);
  int16_t qsearch(const Board& b, int qdepth, int ply, int16_t alpha, int16_t beta);
  void update_killers(int ply, const Move& m, int16_t v);
  // Raises the history of a node's best move; lowers its mate history when
  // the score mates.
  void reward_best_move(const Move& m, int depth, int ply, int score);
};

extern Search global_search;

// A move that the search extends besides any move out of check: a pawn
// reaching its seventh rank (rank index 6 for white, 1 for black).
inline bool is_pawn_to_seventh(const Move& m) {
  return m.kind() == PAWN && (rank_of(m.to) == 6 || rank_of(m.to) == 1);
}

// pv = m followed by the child's line (a list keeps at most 255 moves).
inline void set_pv(MoveList& pv, const Move& m, const MoveList& child) {
  pv.count = 0;
  pv.push(m);
  for (int i = 0; i < child.count; ++i) pv.push(child[i]);
}

// The engine's move in the game position, with the clock update.
Move find_game_move();
