// The search's margins, thresholds and move-ordering tiers, in one place.
// Every number here shapes the tree: changing one changes the node total of
// bench/search_bench (see bench/search_signature.txt).
#pragma once

#include <cstdint>

// ---- Root and iterative deepening -----------------------------------------

// Iterations of a game move: beyond reach, so the deadline ends the search.
const int GAME_SEARCH_DEPTH = 99;
// Half-width of the window around the previous iteration's score.
const int ASPIRATION_WINDOW = 15;
// Beyond every score the search returns, mates included.
const int INFINITE_SCORE = 30000;
// Between searches the history tables are divided by 1 << this, and the
// killer tables move this many plies towards the root (the engine's next
// search starts two plies deeper in the game).
const int HISTORY_AGEING_SHIFT = 2;
const int KILLER_SHIFT_PLIES = 2;

// ---- Node search ------------------------------------------------------------

// The clock is read when the node count (both searches) is a multiple of 64.
const uint64_t TIME_CHECK_MASK = 63;
// Half-move clock at which the position is drawn by the fifty-move rule.
const int FIFTY_MOVE_PLIES = 100;
// Table entries cut off only below this half-move clock: near the fifty-move
// draw the stored score may no longer hold.
const int TT_CUTOFF_MAX_CLOCK = 90;

// The null move is tried only with at least this many pieces on the board
// (kings and pawns included), where zugzwang is unlikely.
const int NULL_MOVE_MIN_PIECES = 12;
// Its reduction: R plies more at depths of NULL_MOVE_DEEP_DEPTH and above.
const int NULL_MOVE_REDUCTION = 2;
const int NULL_MOVE_DEEP_REDUCTION = 3;
const int NULL_MOVE_DEEP_DEPTH = 6;

// Material + exchange value + margin below alpha: the move is skipped at
// depth 1 (futility) or 2 (extended futility); at depth 3, at or below alpha,
// the rest of the node is searched one ply shallower (razoring).
const int FUTILITY_DEPTH = 1;
const int FUTILITY_MARGIN = 300;
const int EXTENDED_FUTILITY_DEPTH = 2;
const int EXTENDED_FUTILITY_MARGIN = 500;
const int RAZOR_DEPTH = 3;
const int RAZOR_MARGIN = 800;

// Late-move reduction: from this list index on, at this depth or more.
const int LMR_MIN_INDEX = 4;
const int LMR_MIN_DEPTH = 3;

// Slots of the pv and qpv histograms; the last counts every later index.
const int HISTOGRAM_SLOTS = 10;

// ---- Quiescence search ------------------------------------------------------

// Added to a queen promotion's exchange value when ordering the captures.
const int QUIESCENCE_PROMOTION_BONUS = 1100;

// ---- Move ordering ------------------------------------------------------------

// Tiers, highest first.  A "back" entry is the same table two plies nearer
// the root (the same side to move), one point below its own ply's entry.
const int32_t ORDER_HASH_MOVE = 150000;
const int32_t ORDER_MATE_KILLER = 125000;
const int32_t ORDER_MATE_KILLER_BACK = 124999;
const int32_t ORDER_WINNING_CAPTURE = 100000;  // plus the exchange value
const int32_t ORDER_QUEEN_PROMOTION = 75000;
const int32_t ORDER_EVEN_CAPTURE = 50000;
// These are added to a losing capture's (negative) exchange value.
const int32_t ORDER_KILLER = 25000;
const int32_t ORDER_KILLER_BACK = 24999;
const int32_t ORDER_KILLER2 = 10000;
const int32_t ORDER_KILLER2_BACK = 9999;
const int32_t ORDER_CASTLE = 9000;
// Entries two plies back are read from ply 3 on.
const int KILLER_BACK_PLIES = 2;
const int KILLER_BACK_MIN_PLY = 3;
// Weights of the history tables, each scaled by its largest entry.
const uint64_t MATE_HISTORY_WEIGHT = 600;
const uint64_t HISTORY_WEIGHT = 100;
