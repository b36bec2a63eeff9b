// Session globals, the session loop, input polling and the end of a game.
#pragma once

#include "core/board.h"

// The program's name and version, as the banner and the XBoard greeting give them.
extern const char* const PROGRAM_NAME;
extern const char* const PROGRAM_VERSION;

extern Board game_board;
extern int32_t engine_color;
extern bool engine_running;
extern int32_t quiet;
extern int32_t output_style;  // 0 console layout, 2 XBoard layout
extern bool xboard_input;
extern const char* prompt;

enum GameStatus { GAME_IN_PROGRESS = 0, GAME_WIN_WHITE = 1, GAME_WIN_BLACK = 2, GAME_DRAW = 3 };

// The three banner lines, without a final line end.
const char* banner();

void initialize();
void init_session();
void run_session();
void print_prompt();
bool input_available();
GameStatus game_status();
void announce_result(GameStatus status);
// Announces the result when the game on game_board is over.
void check_game_end();
// One pass of the idle wait: lets the engine move when it is its turn.
void engine_step();
