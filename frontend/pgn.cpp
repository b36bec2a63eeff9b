// TODO(placeholder): replaced by the PGN reader.
#include "frontend/pgn.h"
PgnReader::PgnReader() : state(PGN_OK), file(nullptr) {}
PgnReader::~PgnReader() {}
void PgnReader::open(const char*) { state = PGN_FILE_ERROR; }
int PgnReader::close() { return 0; }
PgnGame PgnReader::read_game() { state = PGN_NO_MORE_GAMES; return PgnGame(); }
