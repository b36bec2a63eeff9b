// TODO(placeholder): replaced by the search.
#include "engine/search.h"
#include <cstdlib>
Search global_search;
Search::Search() : tt_size(0x400000), tt((TTEntry*)calloc(0x400000, sizeof(TTEntry))) {}
Search::~Search() { free(tt); }
void Search::clear() {}
void Search::rt_push(const Board&) {}
bool Search::is_triple_rep(const Board&) const { return false; }
void Search::set_fixed_time(int32_t) {}
void Search::set_fixed_depth(int32_t) {}
Move Search::find_move(const Board&, int32_t) { return NULL_MOVE; }
uint64_t now_ms() { return 0; }
Move find_game_move() { return NULL_MOVE; }
