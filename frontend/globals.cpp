// The session globals: the game in progress and how the session talks.
#include "frontend/session.h"

const char* const PROGRAM_NAME = "Tarvold the Chess Engine!";
const char* const PROGRAM_VERSION = "287_VK";

Board game_board;
int32_t engine_color = BLACK;
bool engine_running = false;
int32_t quiet = 0;
int32_t output_style = 0;
bool xboard_input = false;
const char* prompt = "> ";
