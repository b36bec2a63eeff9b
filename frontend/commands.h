// The command table and the dispatcher, with the game and XBoard commands.
#pragma once

#include <cstdint>

#include "core/util.h"

struct Command {
  int32_t code;
  int32_t category;  // 0 user, 1 developer, 2 generator, 3 XBoard protocol
  const char* name;
  const char* args;
  const char* help;
};

const int COMMAND_COUNT = 59;
extern const Command commands[COMMAND_COUNT];

// Runs one input line; 0 ends the session.
int dispatch_command(const char* line);
int print_help(const TokenList& args);
int enter_xboard_mode(const TokenList& args);
