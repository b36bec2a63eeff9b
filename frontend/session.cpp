// TODO(placeholder): replaced by the session loop.
#include "frontend/session.h"
const char* banner() { return ""; }
void initialize() {}
void init_session() {}
void run_session() {}
void print_prompt() {}
bool input_available() { return false; }
GameStatus game_status() { return GAME_IN_PROGRESS; }
void announce_result(GameStatus) {}
void engine_step() {}
