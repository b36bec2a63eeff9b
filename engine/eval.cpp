// TODO(placeholder): replaced by the evaluation.
#include "engine/eval.h"
#include <cstdlib>
PawnTable pawn_table;
PawnTable::PawnTable() : size(0x100000), entries((PawnEntry*)calloc(0x100000, sizeof(PawnEntry))), hits(0), misses(0), stores(0), collisions(0) {}
PawnTable::~PawnTable() { free(entries); }
bool PawnTable::probe(HashKey, int16_t&) { return false; }
void PawnTable::store(HashKey, int16_t) {}
Eval::Eval(const Board& b) : board(b), phase(0), majors{0, 0}, minors{0, 0} {}
int16_t Eval::evaluate() { return 0; }
