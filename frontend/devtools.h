// Test and self-play commands.  Each takes the whole word list of its line.
#pragma once

#include "core/util.h"

int test_hashing_command(const TokenList& words);
int bench(const TokenList& words);
int play_self(const TokenList& words);
int dump_pawns(const TokenList& words);
int run_epd(const TokenList& words);
