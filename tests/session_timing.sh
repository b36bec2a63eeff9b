#!/usr/bin/env bash
# Session tests in which the engine has to think.  The engine moves only while
# no input is waiting, so a script piped in whole never lets it move; these
# tests talk to the program through a pipe instead, line by line, waiting for
# its replies and timing them.
#
# usage: session_timing.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
case_name=""
case_failed=0

fail() {
  echo "$case_name: $*"
  case_failed=1
}

# start NAME [console]: a fresh program, in XBoard mode (no prompts) unless
# console is asked for.
start() {
  case_name=$1
  case_failed=0
  : > "$work/log"
  # A run that hangs is stopped, and its exit status then shows it.
  coproc ENGINE { cd "$work" && exec timeout 120 "$program" 2> "$work/stderr"; }
  if [[ ${2:-} != console ]]; then
    send xboard
    expect '^tellicsnoalias kibitz' 5 || fail "no greeting"
  fi
}

send() { printf '%s\n' "$1" >&"${ENGINE[1]}"; }

# expect REGEX SECONDS: reads lines until one matches; the line is left in
# $reply.  Fails when the time runs out or the output ends first.
reply=""
expect() {
  local pattern=$1 limit=$2 line
  local give_up=$(( ${EPOCHREALTIME/./} + limit * 1000000 ))
  while :; do
    local left=$(( give_up - ${EPOCHREALTIME/./} ))
    (( left > 0 )) || return 1
    IFS= read -r -t "$(printf '%d.%06d' $((left / 1000000)) $((left % 1000000)))" line \
      <&"${ENGINE[0]}" || return 1
    printf '%s\n' "$line" >> "$work/log"
    if [[ $line =~ $pattern ]]; then
      reply=$line
      return 0
    fi
  done
}

# expect_next TEXT SECONDS: the very next line must be TEXT.
expect_next() {
  local line
  IFS= read -r -t "$2" line <&"${ENGINE[0]}" || { fail "no line, expected '$1'"; return 1; }
  printf '%s\n' "$line" >> "$work/log"
  [[ $line == "$1" ]] || { fail "got '$line', expected '$1'"; return 1; }
}

# expect_move MOVE: the engine's next move must be MOVE (any move when empty).
expect_move() {
  if ! expect '^move ' "${2:-20}"; then
    fail "no move, expected '${1:-a move}'"
    return 1
  fi
  if [[ -n $1 && $reply != "move $1" ]]; then
    fail "got '$reply', expected 'move $1'"
    return 1
  fi
}

# Silence check: after a pause in which the engine could have moved, a ping
# must be answered with nothing before the pong.
expect_silence() {
  sleep 0.5
  send "ping $1"
  expect_next "pong $1" 5
}

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

finish() {
  send quit
  exec {ENGINE[1]}>&-
  wait "$ENGINE_PID" 2> /dev/null
  local status=$?
  (( status == 0 )) || fail "exit status $status"
  if [[ -s $work/stderr ]]; then
    fail "standard error: $(head -c 300 "$work/stderr")"
  fi
  if (( case_failed )); then
    failures=$((failures + 1))
    echo "--- output of $case_name:"
    tail -n 30 "$work/log"
  else
    echo "$case_name: ok"
  fi
}

# ---- cases ------------------------------------------------------------------

# Not about timing, but it needs a command line of its own.
case_name="arguments are ignored"
if [[ $(printf 'ping 1\n' | "$program" --help -x 2>&1) == "$(printf 'ping 1\n' | "$program" 2>&1)" ]]; then
  echo "$case_name: ok"
else
  echo "$case_name: output differs with arguments"
  failures=$((failures + 1))
fi

start "engine answers as black"
send new
send "sd 2"
send "st 20"
send "usermove e2e4"
expect '^Ply    Eval    Time     Nodes   Principal Variation$' 10 || fail "no XBoard header"
expect_move ""
send fen
expect '.' 5
[[ $reply =~ ^[^\ ]+\ w\ KQkq\ ([a-h]6|-)\ [01]\ 2$ ]] || fail "position after the reply: $reply"
send "ping 1"
expect_next "pong 1" 5
finish

start "engine moves in console mode" console
send new
send "sd 2"
send "st 20"
send "usermove e2e4"
expect 'Ply    Eval    Time     Nodes    QNodes   Principal Variation$' 10 || fail "no console header"
expect_move ""
finish

start "engine waits for its turn"
send new
expect_silence 1
send force
send "usermove e2e4"
expect_silence 2
send "result 1-0 {White wins}"
send "sd 2"
send "st 20"
send go
expect_move ""
finish

start "colour commands"
send new
send "sd 2"
send "st 20"
send black
expect_silence 1
send white
expect_silence 2
send go
expect_move ""
send fen
expect '.' 5
[[ $reply =~ ^[^\ ]+\ b\ KQkq ]] || fail "white did not move: $reply"
finish

# Under a GUI, playother leaves force mode with the engine on the side that is
# not to move: it answers the user's next move.
start "playother leaves force mode"
send new
send "sd 2"
send "st 20"
send force
send "usermove e2e4"
send playother
expect_silence 1
send "usermove e7e5"
expect_move ""
send fen
expect '.' 5
[[ $reply =~ ^[^\ ]+\ b\ KQkq ]] || fail "white did not move: $reply"
finish

start "playother with white to move"
send new
send "sd 2"
send "st 20"
send force
send playother
expect_silence 1
send "usermove e2e4"
expect_move ""
send fen
expect '.' 5
[[ $reply =~ ^[^\ ]+\ w\ KQkq ]] || fail "black did not move: $reply"
finish

# At the console playother swaps the sides.  Prompts run into the lines here,
# so the checks look at line ends.
start "playother at the console swaps the sides" console
send new
send "sd 2"
send "st 20"
send black
sleep 0.5
send "ping 1"
expect '(^|> )move |pong 1$' 5 && [[ $reply == *"pong 1" ]] || fail "moved as white: $reply"
send playother
expect_move ""
send fen
expect ' w KQkq ' 5 || fail "black did not move"
finish

# Forced or mating moves, so the expected move does not depend on the search.
forced_case() {  # name fen move result-line
  start "$1"
  send force
  send "setboard $2"
  send "sd 3"
  send "st 20"
  send go
  expect_move "$3" && expect_next "$4" 5
  expect_silence 9
  finish
}
forced_case "engine mates as white" "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" a1a8 "1-0 {White mates}"
forced_case "engine mates as black" "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1" a8a1 "0-1 {Black mates}"
forced_case "engine gives stalemate" "8/8/8/8/5Q2/7k/6p1/7K w - - 0 1" h1g1 "1/2-1/2 {Draw}"
forced_case "engine reaches the 100-ply rule" "4k3/8/8/8/8/8/8/R3K3 w - - 99 80" "" "1/2-1/2 {Draw}"

start "engine completes a threefold repetition"
send force
send "setboard 4r3/8/8/2k5/1r6/8/6q1/2K5 w - - 0 1"
send "sd 3"
send "st 20"
send go
for reply_move in b4b2 b2b4 b4b2 b2b4; do
  if [[ $reply_move == b4b2 ]]; then expect_move c1d1; else expect_move d1c1; fi
  send "usermove $reply_move"
done
expect_move c1d1 && expect_next "1/2-1/2 {Draw}" 5
expect_silence 1
finish

# No move in a finished game; a clock beyond 100 (from a FEN) does not stop it.
start "engine idle when the game is over"
send "sd 2"
send "st 20"
send "setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"
send go
expect_silence 1
send "setboard 4k3/8/8/8/8/8/8/R3K3 w - - 100 80"
send go
expect_silence 2
send "setboard 4k3/8/8/8/8/8/8/R3K3 w - - 101 80"
send go
expect_move ""
finish

start "ping answered between moves"
send new
send "sd 2"
send "st 20"
send "usermove e2e4"
expect_move ""
t0=$(now_ms)
send "ping 7"
expect_next "pong 7" 5
elapsed=$(( $(now_ms) - t0 ))
(( elapsed < 1000 )) || fail "pong took $elapsed ms"
finish

# The search runs until its deadline (depth 99 is out of reach), so the move
# comes close to the second: not much earlier, and only a little later.
start "fixed time per move"
send new
send "st 1"
t0=$(now_ms)
send "usermove e2e4"
expect_move "" 10
elapsed=$(( $(now_ms) - t0 ))
(( elapsed >= 800 && elapsed <= 1600 )) || fail "move after $elapsed ms with st 1"
finish

# A position whose first iteration alone takes seconds: the deadline still
# holds, and the move comes from the part of the iteration searched in time.
start "fixed time in a crowded position"
send force
send "setboard k7/8/q7/qqqqqqqq/QQQQQQQQ/Q7/8/7K w - - 0 1"
send "st 1"
t0=$(now_ms)
send go
expect_move "" 10
elapsed=$(( $(now_ms) - t0 ))
(( elapsed >= 800 && elapsed <= 1600 )) || fail "move after $elapsed ms with st 1"
send fen
expect '.' 5
[[ $reply =~ ^[^\ ]+\ b\ -\ -\ [01]\ 1$ ]] || fail "position after the move: $reply"
finish

# 40 moves in 30 s: a budget of 30000 / (40 + 5) ms, then the clock is charged.
start "conventional clock"
send new
send "level 40 0:30 0"
send "time 3000"
t0=$(now_ms)
send "usermove e2e4"
expect_move "" 10
elapsed=$(( $(now_ms) - t0 ))
(( elapsed <= 666 + 600 )) || fail "move after $elapsed ms with a 666 ms budget"
send dtc
expect '^time_remaining:' 5
remaining=${reply##* }
(( remaining < 30000 && remaining > 30000 - 2000 )) || fail "$reply"
expect '^moves_remaining:' 5
[[ $reply == "moves_remaining: 39" ]] || fail "$reply"
finish

echo "$failures failed"
exit $((failures > 0))
