// TODO(placeholder): replaced by the command table and dispatcher.
#include "frontend/commands.h"
int dispatch_command(const char*) { return 0; }
int print_help(const TokenList&) { return 1; }
int enter_xboard_mode(const TokenList&) { return 1; }
