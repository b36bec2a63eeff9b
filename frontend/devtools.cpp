// TODO(placeholder): replaced by the test and self-play commands.
#include "frontend/devtools.h"
int test_hashing_command(const TokenList&) { return 1; }
int bench(const TokenList&) { return 1; }
int play_self(const TokenList&) { return 1; }
int dump_pawns(const TokenList&) { return 1; }
int run_epd(const TokenList&) { return 1; }
