// The top of the search: the engine's move, iterative deepening with
// aspiration windows, the root search, the thinking lines and statistics.
#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "engine/eval.h"
#include "engine/search.h"
#include "engine/search_params.h"
#include "frontend/session.h"

namespace {

// 100 * part / whole, or 0 when there is nothing to divide by.
inline double rate(uint64_t part, uint64_t whole) {
  return whole == 0 ? 0.0 : 100.0 * double(part) / double(whole);
}

// Prints each slot as its share of the sum of all slots; an empty histogram prints zeros.
void print_histogram(const char* label, const uint64_t* slots) {
  uint64_t sum = 0;
  for (int i = 0; i < HISTOGRAM_SLOTS; ++i) sum += slots[i];
  std::cout << label;
  for (int i = 0; i < HISTOGRAM_SLOTS; ++i) std::cout << rate(slots[i], sum) << "% ";
  std::cout << std::endl;
}

}  // namespace

// The clock is charged after the move is picked, so the fallback work in move_to_play is paid for
// as well as the search.
Move find_game_move() {
  const uint64_t start = now_ms();
  MoveList pv;
  global_search.run(game_board, GAME_SEARCH_DEPTH, pv);
  const Move m = global_search.move_to_play(game_board, pv);
  update_clock(global_search.time_control, now_ms() - start);
  return m;
}

// A position without a legal move gives NULL_MOVE.
Move Search::find_move(const Board& b, int32_t depth) {
  MoveList pv;
  // Depth is capped at MAX_PLY, the length of the killer arrays handled in run. The time spent is
  // not charged to the clock here, unlike in find_game_move.
  run(b, std::min(depth, int32_t(MAX_PLY)), pv);
  return move_to_play(b, pv);
}

int16_t Search::run(const Board& b, int32_t depth, MoveList& pv) {
  history_max >>= HISTORY_AGEING_SHIFT;
  mate_history_max >>= HISTORY_AGEING_SHIFT;
  for (int f = 0; f < 64; ++f)
    for (int t = 0; t < 64; ++t) {
      history[f][t] >>= HISTORY_AGEING_SHIFT;
      mate_history[f][t] >>= HISTORY_AGEING_SHIFT;
    }
  // The root of this search is two plies below the last one's.
  const int kept = MAX_PLY - KILLER_SHIFT_PLIES;
  for (int j = 0; j < kept; ++j) {
    killers[j] = killers[j + KILLER_SHIFT_PLIES];
    killers2[j] = killers2[j + KILLER_SHIFT_PLIES];
    mate_killers[j] = mate_killers[j + KILLER_SHIFT_PLIES];
  }
  for (int j = kept; j < MAX_PLY; ++j) killers[j] = killers2[j] = mate_killers[j] = NULL_MOVE;

  reset_statistics();
  stopped = 0;
  deadline = compute_deadline(time_control, now_ms());
  if (time_control.fixed_depth > 0 && time_control.fixed_depth < depth)
    depth = time_control.fixed_depth;
  return iterative_deepening(b, depth, pv);
}

// Searches depth 1, 2 and so on, passing each score on as the centre of the next aspiration
// window. It returns the score of the last completed iteration, or 0 if there was none.
int16_t Search::iterative_deepening(const Board& b, int32_t depth, MoveList& pv) {
  // The nodes unwound by a time-out do not lower their counts.
  const RepetitionTable saved_rt = rt;
  int16_t previous = 0;
  bool mate_seen = false;
  int16_t largest_mate = 0;

  if (verbose) {
    std::cout << b.to_fen() << std::endl;
    if (output_style == 2)
      std::cout << "Ply    Eval    Time     Nodes   Principal Variation" << std::endl;
    else
      std::cout << "Ply    Eval    Time     Nodes    QNodes   Principal Variation" << std::endl;
  }

  // Ties root_move to this position, so that move_to_play can tell whether it belongs to the board
  // it is given.
  root_hash = b.hash;
  root_move = NULL_MOVE;
  // Iterations write here and pv is copied from it after they finish, so a time-out in
  // mid-iteration cannot damage the last good line.
  MoveList line;
  try {
    for (int d = 1; d <= depth; ++d) {
      line.count = 0;
      qnodes = 0;
      nodes = 0;
      iteration_start = now_ms();
      nodes = 1;
      const int16_t score = search_root(b, d, line, previous);
      if (line.count == 0) break;  // no legal move: nothing to deepen
      pv = line;
      previous = score;
      // print_statistics sums the slots below MAX_PLY, so an iteration at MAX_PLY itself is not
      // recorded.
      if (d < MAX_PLY) {
        stats[STAT_NODES + d] = nodes + qnodes;
        stats[STAT_TIME + d] = now_ms() - iteration_start;
      }
      const int16_t magnitude = int16_t(std::abs(score));
      // After a mate has been printed, later iterations are shown only if their score is larger in
      // size, which means a shorter mate. Skipped ones have already updated pv and previous.
      if (mate_seen && magnitude <= largest_mate) continue;
      if (magnitude > MATE_BOUND) {
        mate_seen = true;
        largest_mate = std::max(largest_mate, magnitude);
      }
      if (verbose) print_thinking(b, d, score, pv);
    }
  } catch (int) {
    // The deadline passed: the last completed iteration stands.
  }

  if (verbose) print_statistics();
  // Runs after a normal end as well as after a time-out, so the repetition counts leave as they
  // came.
  rt = saved_rt;
  return previous;
}

// Tries the finished line first, then the best root move of an unfinished iteration, then the
// first legal move in search order.
Move Search::move_to_play(const Board& b, const MoveList& pv) {
  if (pv.count > 0) return pv[0];
  // No iteration completed (the deadline came first, or depth 0).
  if (root_hash == b.hash && root_move != NULL_MOVE) return root_move;
  // The slot may hold another position, so the key must match before its move is used. Reading it
  // directly leaves the hit and miss counters alone.
  const TTEntry& slot = tt[tt_index(b.hash)];
  const bool known = slot.key == b.hash && slot.bound != BOUND_NONE;
  MoveList list;
  gen_moves(b, list);
  // Generated moves may leave the king in check, so the loop below takes the first one that apply
  // accepts.
  order_moves_with(b, 0, list, known ? slot.best_move : NULL_MOVE);
  for (int i = 0; i < list.count; ++i) {
    Board copy = b;
    if (copy.apply(list[i])) return list[i];
  }
  return NULL_MOVE;
}

// Tries a narrow window around the previous score first. If the result falls outside, or comes
// without a line, the root moves are searched again here with an open lower bound.
int16_t Search::search_root(const Board& b, int depth, MoveList& pv, int16_t previous) {
  const int16_t alpha = int16_t(previous - ASPIRATION_WINDOW);
  const int16_t beta = int16_t(previous + ASPIRATION_WINDOW);
  const int16_t s = search(b, depth, 0, pv, alpha, beta, true);
  // The comparisons are strict because a score on or beyond an edge is only a bound, not an exact
  // value.
  if (alpha < s && s < beta && pv.count > 0) {
    ++stats[STAT_ASP];
    tt_store(tt[tt_index(b.hash)], b.hash, pv[0], s, depth, 0, BOUND_EXACT);
    return s;
  }

  // The line from the failed window must not survive, since an empty pv is how the caller learns
  // that there is no legal move.
  pv.count = 0;
  MoveList list;
  gen_moves(b, list);
  order_moves(b, 0, list);
  const bool check = in_check(b, b.to_move());
  int16_t best = int16_t(-INFINITE_SCORE);
  MoveList child;
  for (int j = 0; j < list.count; ++j) {
    const Move m = list[j];
    Board copy = b;
    child.count = 0;
    if (!copy.apply(m)) continue;
    // A move out of check, or a pawn reaching the seventh, is searched one ply deeper.
    const int e = check || is_pawn_to_seventh(m) ? 1 : 0;
    stats[STAT_EXT] += e;
    const int cd = depth - 1 + e;
    int16_t v;
    if (j == 0) {
      v = int16_t(-search(copy, cd, 1, child, int16_t(-INFINITE_SCORE), int16_t(-best), true));
    } else {
      // A window one point wide only asks whether m beats best. With best at 30 the child gets
      // (-31, -30), and a result of 30 or less rejects the move cheaply.
      v = int16_t(-search(copy, cd, 1, child, int16_t(-best - 1), int16_t(-best), true));
      if (v <= best) continue;
      // The test search may have left moves in child, so it is emptied before the full search
      // builds the real line.
      child.count = 0;
      v = int16_t(-search(copy, cd, 1, child, int16_t(-INFINITE_SCORE), int16_t(-best), true));
    }
    // The full search can contradict the test, so the score is checked again before best is
    // raised.
    if (v <= best) continue;
    best = v;
    set_pv(pv, m, child);
    // Kept in the object rather than in pv, so it outlives the exception thrown at the deadline.
    root_move = m;
    reward_best_move(m, depth, 0, v);
  }
  // The root's entry replaces whatever the slot held.
  if (pv.count > 0) tt_store(tt[tt_index(b.hash)], b.hash, pv[0], best, depth, 0, BOUND_EXACT);
  // Still -INFINITE_SCORE, with pv empty, when no move was legal.
  return best;
}

void Search::print_thinking(const Board& b, int depth, int16_t score, const MoveList& pv) {
  std::cout << std::right << std::setw(3) << depth;
  const int magnitude = std::abs(int(score));
  // Mate scores lie near MATE in size, and the difference is the distance to mate: MATE - 3 prints
  // as +, Mate and 3, and its negative with a minus sign.
  if (magnitude > MATE_BOUND)
    std::cout << std::setw(2) << (score > 0 ? "+" : "-") << std::setw(4) << "Mate" << std::setw(2)
              << MATE - magnitude;
  else
    std::cout << std::setw(8) << score;
  // Time counts from the start of this iteration, not of the move. Style 2 prints hundredths of a
  // second, so 1.5 seconds shows as 150, and merges both node counts.
  const double t = double(now_ms() - iteration_start) / 1000.0;
  std::cout << std::fixed;
  if (output_style == 2)
    std::cout << std::setprecision(0) << std::setw(8) << t * 100 << std::setw(10)
              << nodes + qnodes;
  else
    std::cout << std::setprecision(2) << std::setw(8) << t << std::setw(10) << nodes
              << std::setw(10) << qnodes;
  std::cout << "   ";
  // to_san needs the position before each move, so the copy is played forward along the line.
  Board copy = b;
  for (int i = 0; i < pv.count; ++i) {
    std::cout << copy.to_san(pv[i]) << " ";
    copy.apply(pv[i]);
  }
  std::cout << std::endl;
}

void Search::print_statistics() {
  std::cout << std::fixed << std::setprecision(2) << std::endl;
  print_histogram("pv hist: ", &stats[STAT_PV_HIST]);
  print_histogram("qpv hist: ", &stats[STAT_QPV_HIST]);
  std::cout << "tt hit rate " << rate(tt_hits, tt_hits + tt_misses) << "%, "
            << "coll rate " << rate(tt_collisions, tt_stores) << "%, "
            << "ph hit " << rate(pawn_table.hits, pawn_table.hits + pawn_table.misses) << "%, "
            << "ph coll " << rate(pawn_table.collisions, pawn_table.stores) << "%, "
            << "asp: " << stats[STAT_ASP] << std::endl;
  std::cout << "null: " << stats[STAT_NULL] << ", ext: " << stats[STAT_EXT]
            << " rzr: " << stats[STAT_RZR] << ", fut: " << stats[STAT_FUT]
            << ", xft: " << stats[STAT_XFT] << ", lmr: " << stats[STAT_LMR] << std::endl;
  // Nodes per millisecond equal thousands of nodes per second: 5000 nodes in 10 ms give 500 knps.
  // Unfinished iterations are not in these sums.
  uint64_t nodes_sum = 0, ms_sum = 0;
  for (int d = 0; d < MAX_PLY; ++d) {
    nodes_sum += stats[STAT_NODES + d];
    ms_sum += stats[STAT_TIME + d];
  }
  std::cout << "dlt: " << stats[STAT_DLT];
  // Very short searches can total 0 ms, which would otherwise be a division by zero.
  if (ms_sum != 0)
    std::cout << ", " << float(nodes_sum) / float(ms_sum) << " knps.";
  else
    std::cout << "? knps.";
  std::cout << std::endl;
}
