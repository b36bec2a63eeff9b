// The search record: construction and resets, the repetition table, the
// time-control setters and the millisecond clock.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/search.h"
#include "engine/table_memory.h"

Search global_search;

namespace {

const TimeControl DEFAULT_TIME_CONTROL = {EXACT, -1, -1, -1, -1, -1, -1, -1};

}  // namespace

uint64_t now_ms() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Search::Search() : tt_size(0x400000), tt(nullptr) {
  // Zeroed; its pages come with the first clear (the session's set-up).
  tt = static_cast<TTEntry*>(allocate_table(tt_size * sizeof(TTEntry)));
  tt_hits = tt_misses = tt_stores = tt_collisions = 0;
  time_control = DEFAULT_TIME_CONTROL;
  deadline = 0;
  stopped = 0;
  verbose = 1;
  iteration_start = 0;
  qnodes = nodes = 0;
  memset(stats, 0, sizeof stats);
  memset(history, 0, sizeof history);
  memset(mate_history, 0, sizeof mate_history);
  history_max = mate_history_max = 0;
  memset(killers, 0, sizeof killers);
  memset(killers2, 0, sizeof killers2);
  memset(mate_killers, 0, sizeof mate_killers);
  root_hash = 0;
  root_move = NULL_MOVE;
}

Search::~Search() { free_table(tt, tt_size * sizeof(TTEntry)); }

void Search::reset_statistics() {
  tt_hits = tt_misses = tt_stores = tt_collisions = 0;
  qnodes = nodes = 0;
  memset(stats, 0, sizeof stats);
}

void Search::clear_tt() {
  memset(tt, 0, tt_size * sizeof(TTEntry));
  tt_hits = tt_misses = tt_stores = tt_collisions = 0;
}

void Search::clear() {
  reset_statistics();
  time_control = DEFAULT_TIME_CONTROL;
  stopped = 0;
  deadline = 0;
  clear_tt();
  rt.clear();
  verbose = 1;
  memset(history, 0, sizeof history);
  history_max = 0;
  memset(mate_history, 0, sizeof mate_history);
  mate_history_max = 0;
  memset(killers, 0, sizeof killers);
  memset(killers2, 0, sizeof killers2);
  memset(mate_killers, 0, sizeof mate_killers);
  root_hash = 0;
  root_move = NULL_MOVE;
}

// A game longer than a thousand distinct positions simply makes the table
// grow; nothing depends on its size.
void Search::rt_push(const Board& b) { ++rt[b.hash]; }

// Moves entered after a repetition was announced can count a position a
// fourth time; that is still a repetition.
bool Search::is_triple_rep(const Board& b) const {
  RepetitionTable::const_iterator it = rt.find(b.hash);
  return it != rt.end() && it->second >= 3;
}

void Search::set_fixed_time(int32_t ms) {
  time_control.mode = EXACT;
  time_control.fixed_time = ms;
  time_control.moves_ptc = -1;
  time_control.time_ptc = -1;
  time_control.increment = -1;
  time_control.time_remaining = -1;
  time_control.moves_remaining = -1;
}

void Search::set_fixed_depth(int32_t depth) { time_control.fixed_depth = depth; }

void Search::check_deadline() {
  uint64_t t = now_ms();
  if (deadline != 0 && t >= deadline) {
    stopped = 1;
    throw 1;
  }
}

const int64_t FIXED_TIME_MARGIN = 50;

uint64_t compute_deadline(const TimeControl& tc, uint64_t now) {
  // Signed 64-bit throughout: the 32-bit fields cannot overflow here, and a
  // negative amount larger than the clock does not wrap.
  int64_t amount;
  if (tc.mode == EXACT || tc.fixed_time >= 0)
    // A GUI flags a move that takes its whole fixed time: the time check every
    // 64 nodes and writing the move cost a little more, so keep 50 ms back.
    amount = int64_t(tc.fixed_time) - (tc.fixed_time >= 1000 ? FIXED_TIME_MARGIN : 0);
  else if (tc.moves_remaining <= 0)
    amount = (int64_t(tc.time_remaining) - 1000) / 25;
  else
    amount = int64_t(tc.time_remaining) / (int64_t(tc.moves_remaining) + 5);
  // An unset (negative) time_remaining gives a deadline in the past: the
  // search then does its first iteration only.
  int64_t at = int64_t(now) + amount;
  return at < 1 ? 1 : uint64_t(at);
}

void update_clock(TimeControl& tc, uint64_t elapsed) {
  if (tc.time_remaining >= 0) {
    if (elapsed >= uint64_t(tc.time_remaining))
      tc.time_remaining = 0;
    else
      tc.time_remaining -= int32_t(elapsed);
  }
  if (tc.moves_remaining <= 0)
    tc.moves_remaining = tc.moves_ptc;
  else
    --tc.moves_remaining;
}
