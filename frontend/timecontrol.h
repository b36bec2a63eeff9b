// The time-control commands LEVEL, ST, SD, TIME and DTC.
#pragma once

#include "core/util.h"

int level(const TokenList& args);  // the words after LEVEL
int set_time_per_move(const TokenList& args);
int set_depth_limit(const TokenList& args);
int set_time_remaining(const TokenList& args);
int print_time_control(const TokenList& args);
