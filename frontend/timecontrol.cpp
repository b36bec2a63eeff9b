// The time-control commands LEVEL, ST, SD, TIME and DTC.  Each takes the
// words after its command name.
#include "frontend/timecontrol.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/search.h"

namespace {

// Products of typed numbers are formed in 64 bits and pinned to the 32-bit
// field, so a huge number gives the largest time rather than a wrapped one.
int32_t clamp_to_int32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

// The base time of LEVEL: minutes, or minutes:seconds, in milliseconds.
int32_t base_time_ms(const std::string& word) {
  int64_t minutes, seconds = 0;
  size_t colon = word.find(':');
  if (colon == std::string::npos) {
    minutes = to_int(word);
  } else {
    minutes = colon == 0 ? 0 : to_int(word.substr(0, colon));
    seconds = to_int(word.substr(colon + 1));
  }
  return clamp_to_int32((minutes * 60 + seconds) * 1000);
}

const char* mode_name(int32_t mode) {
  switch (mode) {
    case CONVENTIONAL: return "CONVENTIONAL";
    case ICS: return "ICS";
    case EXACT: return "EXACT";
  }
  return "";
}

}  // namespace

int level(const TokenList& args) {
  if (args.size() < 3 || !is_number(args[0])) return 1;
  const int32_t moves = to_int(args[0]);
  const int32_t time_ptc = base_time_ms(args[1]);
  const int32_t increment = to_int(args[2]);

  TimeControl& tc = global_search.time_control;
  tc.fixed_time = -1;
  tc.moves_ptc = moves;
  tc.time_ptc = time_ptc;
  tc.increment = increment;
  tc.mode = increment > 0 ? ICS : CONVENTIONAL;
  if (time_ptc > 0) tc.time_remaining = time_ptc;
  if (moves > 0) tc.moves_remaining = moves;
  return 1;
}

int set_time_per_move(const TokenList& args) {
  if (args.empty()) return 1;
  global_search.set_fixed_time(clamp_to_int32(int64_t(to_int(args[0])) * 1000));
  return 1;
}

int set_depth_limit(const TokenList& args) {
  if (args.empty()) return 1;
  global_search.set_fixed_depth(to_int(args[0]));
  return 1;
}

// XBoard gives the engine's clock in centiseconds.
int set_time_remaining(const TokenList& args) {
  if (args.empty()) return 1;
  global_search.time_control.time_remaining = clamp_to_int32(int64_t(to_int(args[0])) * 10);
  return 1;
}

int print_time_control(const TokenList&) {
  const TimeControl& tc = global_search.time_control;
  printf("mode:            %s\n", mode_name(tc.mode));
  printf("moves_ptc:       %i\n", tc.moves_ptc);
  printf("time_ptc:        %i\n", tc.time_ptc);
  printf("increment:       %i\n", tc.increment);
  printf("fixed_time:      %i\n", tc.fixed_time);
  printf("fixed_depth:     %i\n", tc.fixed_depth);
  printf("time_remaining:  %i\n", tc.time_remaining);
  printf("moves_remaining: %i\n", tc.moves_remaining);
  return 1;
}
