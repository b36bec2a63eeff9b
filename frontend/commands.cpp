// The command table and the dispatcher, with the game commands and the
// XBoard protocol replies.  Commands of the other tools are only routed here.
#include "frontend/commands.h"

#include <cctype>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <string>

#include "engine/search.h"
#include "frontend/devtools.h"
#include "frontend/generators.h"
#include "frontend/position.h"
#include "frontend/session.h"
#include "frontend/timecontrol.h"

// Row numbers of the table; each row's code is its index.
enum CommandCode {
  // Row order is shared with the commands table: CMD_BLACK is 0 and CMD_XBOARD is 58, which
  // matches the 59 rows of COMMAND_COUNT. A new command needs its enumerator and its row at the
  // same position, the count raised by one, and a case in run_command if it is to do something.
  CMD_BLACK, CMD_DISP, CMD_DTC, CMD_EVAL, CMD_FEN, CMD_FORCE, CMD_GO, CMD_HELP,
  CMD_LEVEL, CMD_MOVE, CMD_MOVES, CMD_NEW, CMD_PLAYOTHER, CMD_PLAYSELF, CMD_QUIT,
  CMD_SD, CMD_SETBOARD, CMD_ST, CMD_TIME, CMD_WHITE,
  CMD_APPLY, CMD_ATTACKS, CMD_BENCH, CMD_DIV, CMD_DUMPPAWNS, CMD_DUMPPGN, CMD_EPD,
  CMD_HASH, CMD_PERFT, CMD_TESTHASHING,
  CMD_GENMSTATS, CMD_GENPSQ,
  CMD_ACCEPTED, CMD_ANALYZE, CMD_BK, CMD_COMPUTER, CMD_DRAW, CMD_EASY, CMD_EDIT,
  CMD_HARD, CMD_HINT, CMD_ICS, CMD_NAME, CMD_NOPOST, CMD_OTIM, CMD_PAUSE, CMD_PING,
  CMD_POST, CMD_PROTOVER, CMD_QMARK, CMD_RANDOM, CMD_RATING, CMD_REJECTED,
  CMD_REMOVE, CMD_RESULT, CMD_RESUME, CMD_USERMOVE, CMD_VARIANT, CMD_XBOARD
};

// The category does not limit what may be run: dispatch_command never looks at it. In this file it
// just decides which rows print_help lists.
enum CommandCategory { USER_COMMAND = 0, DEVELOPER_COMMAND = 1, GENERATOR_COMMAND = 2, PROTOCOL_COMMAND = 3 };

// The size comes from the header, so a surplus row does not compile, while a shortfall would leave
// rows with a null name for find_command to compare against.
const Command commands[COMMAND_COUNT] = {
    {CMD_BLACK, USER_COMMAND, "BLACK", "", "Set user to play black."},
    {CMD_DISP, USER_COMMAND, "DISP", "", "Print this position."},
    {CMD_DTC, USER_COMMAND, "DTC", "", "Print time control settings."},
    {CMD_EVAL, USER_COMMAND, "EVAL", "", "Print the static evaluation for this position."},
    {CMD_FEN, USER_COMMAND, "FEN", "", "Print a FEN string for this position."},
    {CMD_FORCE, USER_COMMAND, "FORCE", "", "Freeze the engine."},
    {CMD_GO, USER_COMMAND, "GO", "", "Set the engine running."},
    {CMD_HELP, USER_COMMAND, "HELP", "", "Print a help message."},
    {CMD_LEVEL, USER_COMMAND, "LEVEL", "<moves time increment>", "Set time controls"},
    {CMD_MOVE, USER_COMMAND, "MOVE", "<move>", "Make a move."},
    {CMD_MOVES, USER_COMMAND, "MOVES", "", "Print a list of all legal moves."},
    {CMD_NEW, USER_COMMAND, "NEW", "", "Start a new game."},
    {CMD_PLAYOTHER, USER_COMMAND, "PLAYOTHER", "", "Swap the sides played by the engine and the user."},
    {CMD_PLAYSELF, USER_COMMAND, "PLAYSELF", "", "Display play a computer vs. computer games."},
    {CMD_QUIT, USER_COMMAND, "QUIT", "", "Quit Tarvold."},
    {CMD_SD, USER_COMMAND, "SD", "", "Set a fixed search depth limit."},
    {CMD_SETBOARD, USER_COMMAND, "SETBOARD", "<fen>", "Set the board from a FEN string."},
    {CMD_ST, USER_COMMAND, "ST", "<time>", "Set a fixed time per move"},
    {CMD_TIME, USER_COMMAND, "TIME", "<centiseconds>", "Set time remaining on the clock."},
    {CMD_WHITE, USER_COMMAND, "WHITE", "", "Set user to play white."},
    {CMD_APPLY, DEVELOPER_COMMAND, "APPLY", "", "Apply a move."},
    {CMD_ATTACKS, DEVELOPER_COMMAND, "ATTACKS", "", "Display a map of attacked squares."},
    {CMD_BENCH, DEVELOPER_COMMAND, "BENCH", "<depth>", "Analyze this position to a fixed depth."},
    {CMD_DIV, DEVELOPER_COMMAND, "DIV", "<depth>", "Compute div to a fixed depth"},
    {CMD_DUMPPAWNS, DEVELOPER_COMMAND, "DUMPPAWNS", "", "Dump a vector of pawns."},
    {CMD_DUMPPGN, DEVELOPER_COMMAND, "DUMPPGN", "", "Read and dump a PGN file."},
    {CMD_EPD, DEVELOPER_COMMAND, "EPD", "<epd>", "Evaluate an EPD string."},
    {CMD_HASH, DEVELOPER_COMMAND, "HASH", "", "Print the current position hash."},
    {CMD_PERFT, DEVELOPER_COMMAND, "PERFT", "<depth>", "Compute perft to a fixed depth."},
    {CMD_TESTHASHING, DEVELOPER_COMMAND, "TESTHASHING", "", "Run a test on hash code generation."},
    {CMD_GENMSTATS, GENERATOR_COMMAND, "GENMSTATS", "", "Generate statistics about material balance."},
    {CMD_GENPSQ, GENERATOR_COMMAND, "GENPSQ", "", "Generate piece square tables from a .pgn file."},
    {CMD_ACCEPTED, PROTOCOL_COMMAND, "ACCEPTED", "", ""},
    {CMD_ANALYZE, PROTOCOL_COMMAND, "ANALYZE", "", ""},
    {CMD_BK, PROTOCOL_COMMAND, "BK", "", ""},
    {CMD_COMPUTER, PROTOCOL_COMMAND, "COMPUTER", "", ""},
    {CMD_DRAW, PROTOCOL_COMMAND, "DRAW", "", ""},
    {CMD_EASY, PROTOCOL_COMMAND, "EASY", "", ""},
    {CMD_EDIT, PROTOCOL_COMMAND, "EDIT", "", ""},
    {CMD_HARD, PROTOCOL_COMMAND, "HARD", "", ""},
    {CMD_HINT, PROTOCOL_COMMAND, "HINT", "", ""},
    {CMD_ICS, PROTOCOL_COMMAND, "ICS", "", ""},
    {CMD_NAME, PROTOCOL_COMMAND, "NAME", "", ""},
    {CMD_NOPOST, PROTOCOL_COMMAND, "NOPOST", "", ""},
    {CMD_OTIM, PROTOCOL_COMMAND, "OTIM", "", "Command ignored."},
    {CMD_PAUSE, PROTOCOL_COMMAND, "PAUSE", "", ""},
    {CMD_PING, PROTOCOL_COMMAND, "PING", "", ""},
    {CMD_POST, PROTOCOL_COMMAND, "POST", "", ""},
    {CMD_PROTOVER, PROTOCOL_COMMAND, "PROTOVER", "", ""},
    {CMD_QMARK, PROTOCOL_COMMAND, "QMARK", "", ""},
    {CMD_RANDOM, PROTOCOL_COMMAND, "RANDOM", "", ""},
    {CMD_RATING, PROTOCOL_COMMAND, "RATING", "", ""},
    {CMD_REJECTED, PROTOCOL_COMMAND, "REJECTED", "", ""},
    {CMD_REMOVE, PROTOCOL_COMMAND, "REMOVE", "", ""},
    {CMD_RESULT, PROTOCOL_COMMAND, "RESULT", "", ""},
    {CMD_RESUME, PROTOCOL_COMMAND, "RESUME", "", ""},
    {CMD_USERMOVE, PROTOCOL_COMMAND, "USERMOVE", "<move>", "Make a move."},
    {CMD_VARIANT, PROTOCOL_COMMAND, "VARIANT", "", ""},
    {CMD_XBOARD, PROTOCOL_COMMAND, "XBOARD", "", "Put Tarvold in Xboard mode."},
};

namespace {

// Exact, whole-name match of an upper-cased word; -1 when nothing matches.
int find_command(const std::string& name) {
  for (int i = 0; i < COMMAND_COUNT; ++i) {
    // run_command switches on the index returned here, so a row out of place would run a different
    // command. A lookup checks the rows up to its match: "DTC" checks rows 0 to 2.
    ASSERT(commands[i].code == i);
    if (name == commands[i].name) return i;
  }
  return -1;
}

std::string upper_case(const std::string& word) {
  std::string s = word;
  // toupper is defined for unsigned char values and EOF; without the cast, a byte above 127 could
  // arrive as a negative number.
  for (char& c : s) c = char(toupper((unsigned char)c));
  return s;
}

// Takes the whole word list, so words[1] is the move text. A bare MOVE does nothing and prints
// nothing, and an illegal move still returns 1, which keeps the session going.
int user_move(const TokenList& words) {
  if (words.size() < 2) return 1;
  // Only a generated move is tried, on a copy, so a text that names no legal
  // move of the side to move leaves the board as it was.
  const Move m = game_board.find_coordinate_move(words[1]);
  Board next = game_board;
  // The test for NULL_MOVE comes first so that apply is never tried with it. When apply refuses a
  // move, the altered copy is simply dropped.
  if (m == NULL_MOVE || !next.apply(m)) {
    printf("Illegal move: %s\n", words[1].c_str());
    return 1;
  }
  // The assignment must precede rt_push, which is handed game_board and would otherwise receive
  // the position before the move.
  game_board = next;
  global_search.rt_push(game_board);
  check_game_end();
  return 1;
}

// Under a GUI, playother leaves force mode with the engine on the side that
// is not to move (the protocol's meaning, which the GUI waits on); at the
// console it swaps the sides, as help says.
int play_other() {
  if (xboard_input) {
    engine_color = opposite(game_board.to_move());
    engine_running = true;
  } else {
    engine_color = opposite(Color(engine_color));
  }
  return 1;
}

// Puts the engine on Black and running, whatever FORCE, WHITE or PLAYOTHER had set before, so the
// user opens the game.
int new_game() {
  game_board = start_position();
  global_search.clear();
  engine_color = BLACK;
  engine_running = true;
  return 1;
}

int protocol_features() {
  // In the XBoard protocol done=0 asks the GUI to wait for the rest of the list and done=1 ends
  // the wait, so any further feature line belongs between the two.
  printf("feature done=0\n");
  printf("feature ping=1\n");
  printf("feature setboard=1\n");
  printf("feature playother=1\n");
  // With san=0 XBoard sends moves in coordinate form such as e2e4, the form user_move looks up.
  printf("feature san=0\n");
  // This makes XBoard write "usermove e2e4" instead of a bare "e2e4", which would match no row of
  // the table and be answered as an unrecognized command.
  printf("feature usermove=1\n");
  printf("feature time=1\n");
  printf("feature draw=1\n");
  printf("feature sigint=0\n");
  printf("feature sigterm=1\n");
  printf("feature reuse=1\n");
  printf("feature analyze=0\n");
  printf("feature myname=\"%s v. %s\"\n", PROGRAM_NAME, PROGRAM_VERSION);
  printf("feature colors=0\n");
  printf("feature ics=1\n");
  printf("feature name=1\n");
  printf("feature pause=1\n");
  printf("feature done=1\n");
  return 1;
}

int ping(const TokenList& words) {
  // The argument is echoed as text, never converted to a number, because XBoard pairs the pong
  // with its ping by that value.
  if (words.size() >= 2) printf("pong %s\n", words[1].c_str());
  return 1;
}

// The generators read the file named by their first argument.
int generate(const TokenList& words, void (*generator)(const std::string&)) {
  // The path keeps the case it was typed in, since dispatch_command upper-cases just the command
  // word. Without a path no generator runs.
  if (words.size() >= 2) generator(words[1]);
  return 1;
}

int run_command(int code, const TokenList& words) {
  const TokenList args = rest(words);
  switch (code) {
    case CMD_BLACK:
      game_board.set_to_move(BLACK);
      engine_color = WHITE;
      return 1;
    case CMD_WHITE:
      game_board.set_to_move(WHITE);
      engine_color = BLACK;
      return 1;
    case CMD_GO:
      engine_color = game_board.to_move();
      engine_running = true;
      return 1;
    case CMD_FORCE: engine_running = false; return 1;
    case CMD_PLAYOTHER: return play_other();
    case CMD_NEW: return new_game();
    case CMD_MOVE:
    case CMD_USERMOVE: return user_move(words);
    case CMD_SETBOARD: game_board = from_fen(args, false); return 1;
    case CMD_QUIT: return 0;
    case CMD_HELP: return print_help(args);

    case CMD_DTC: return print_time_control(args);
    case CMD_LEVEL: return level(args);
    case CMD_SD: return set_depth_limit(args);
    case CMD_ST: return set_time_per_move(args);
    case CMD_TIME: return set_time_remaining(args);

    case CMD_DISP: return display_board(args);
    case CMD_EVAL: return print_eval(args);
    case CMD_FEN: return print_fen(args);
    case CMD_MOVES: return print_moves(args);
    case CMD_APPLY: return apply_command(args);
    case CMD_ATTACKS: return attacks_command(args);
    case CMD_DIV: return divide_command(args);
    case CMD_DUMPPGN: return dump_pgn(args);
    case CMD_HASH: return print_hash(args);
    case CMD_PERFT: return perft_command(args);

    case CMD_PLAYSELF: return play_self(words);
    case CMD_BENCH: return bench(words);
    case CMD_DUMPPAWNS: return dump_pawns(words);
    case CMD_EPD: return run_epd(words);
    case CMD_TESTHASHING: return test_hashing_command(words);

    case CMD_GENMSTATS: return generate(words, gen_mstats);
    case CMD_GENPSQ: return generate(words, gen_psq);

    case CMD_PROTOVER: return protocol_features();
    case CMD_PING: return ping(words);
    case CMD_XBOARD:
      xboard_input = true;
      return enter_xboard_mode(args);
  }
  // The remaining protocol commands are accepted and change nothing.
  return 1;
}

}  // namespace

int dispatch_command(const char* line) {
  const TokenList words = tokenize(line);
  if (words.empty()) return 1;
  // Just a copy of the first word is upper-cased. The arguments must keep their case, because in a
  // FEN 'K' and 'k' are different pieces, and the error message below can show the word as typed.
  const int code = find_command(upper_case(words[0]));
  if (code < 0) {
    printf("Unrecognized command: %s\n", words[0].c_str());
    return 1;
  }
  return run_command(code, words);
}

int print_help(const TokenList&) {
  // Fill and alignment persist on std::cout after this function, so both are saved here and put
  // back at the end; otherwise later padded output, such as the generators' tables, would be
  // dotted and left-aligned.
  const char old_fill = std::cout.fill();
  const std::ios_base::fmtflags old_adjust = std::cout.flags() & std::ios_base::adjustfield;
  std::cout << std::left << std::setfill('.');
  for (int i = 0; i < COMMAND_COUNT; ++i) {
    if (commands[i].category != USER_COMMAND) continue;
    // setw applies to the next item alone, so it is repeated for each column. "GO" becomes GO and
    // 13 dots; a help text longer than 10 characters is printed whole, as the width is a minimum.
    std::cout << std::setw(15) << commands[i].name << std::setw(10) << commands[i].help << "\n";
  }
  std::cout.fill(old_fill);
  // The mask form of setf clears the alignment bits before setting the old ones, so an earlier
  // state with none set is restored as well.
  std::cout.setf(old_adjust, std::ios_base::adjustfield);
  return 1;
}

int enter_xboard_mode(const TokenList&) {
  output_style = 2;
  quiet = 1;
  // XBoard forwards the text after tellicsnoalias to the chess server, so these two lines are
  // addressed to the server rather than to the local user.
  printf("tellicsnoalias set 1 %s v%s\n", PROGRAM_NAME, PROGRAM_VERSION);
  printf("tellicsnoalias kibitz Tarvold! v%s says hello!\n", PROGRAM_VERSION);
  return 1;
}
