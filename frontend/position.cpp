// TODO(placeholder): replaced by the position and perft commands.
#include "frontend/position.h"
void print_bitboard(Bitboard) {}
int display_board(const TokenList&) { return 1; }
int print_fen(const TokenList&) { return 1; }
int print_eval(const TokenList&) { return 1; }
int print_moves(const TokenList&) { return 1; }
int print_hash(const TokenList&) { return 1; }
int perft_command(const TokenList&) { return 1; }
int divide_command(const TokenList&) { return 1; }
int apply_command(const TokenList&) { return 1; }
int attacks_command(const TokenList&) { return 1; }
int dump_pgn(const TokenList&) { return 1; }
