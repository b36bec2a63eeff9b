// Position and perft commands: DISP, FEN, EVAL, MOVES, HASH, PERFT, DIV,
// APPLY, ATTACKS and DUMPPGN.  Each takes the words after the command.
#pragma once

#include "core/common.h"
#include "core/util.h"

void print_bitboard(Bitboard b);

int display_board(const TokenList& args);
int print_fen(const TokenList& args);
int print_eval(const TokenList& args);
int print_moves(const TokenList& args);
int print_hash(const TokenList& args);
int perft_command(const TokenList& args);
int divide_command(const TokenList& args);
int apply_command(const TokenList& args);
int attacks_command(const TokenList& args);
int dump_pgn(const TokenList& args);
