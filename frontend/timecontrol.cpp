// TODO(placeholder): replaced by the time-control commands.
#include "frontend/timecontrol.h"
int level(const TokenList&) { return 1; }
int set_time_per_move(const TokenList&) { return 1; }
int set_depth_limit(const TokenList&) { return 1; }
int set_time_remaining(const TokenList&) { return 1; }
int print_time_control(const TokenList&) { return 1; }
