#!/usr/bin/env bash
# Plays the engine against fairymax under the xboard GUI (headless, in match
# mode) at three kinds of time control, and checks that every game ended with
# a proper result: no illegal move from either side, no false claim, no loss
# on time, no crash and no hang.
#
# usage: xboard_match.sh ENGINE [GAMES [CONTROL...]]
#   GAMES     games per control (default 1; colours alternate)
#   CONTROL   conventional (40 moves in 10 s), increment (3 s + 1 s a move),
#             fixed (st 1: one second a move); default all three
# Needs /usr/games/xboard, /usr/games/fairymax and xvfb-run.
set -u
engine=$(realpath "$1")
games=${2:-1}
shift $(( $# >= 2 ? 2 : $# ))
controls=("$@")
(( ${#controls[@]} )) || controls=(conventional increment fixed)

work=$(mktemp -d)
failed=0
cleanup() {
  if (( failed )); then echo "logs kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

for tool in /usr/games/xboard /usr/games/fairymax xvfb-run; do
  command -v "$tool" > /dev/null || { echo "missing $tool"; failed=1; exit 1; }
done

# Fairy-Max 5.0b now and then crashes when it waits for input after the
# "computer" command (it does so without any engine attached), so it gets
# its input through a filter that drops that one line.
opponent=$work/fairymax.sh
cat > "$opponent" << 'EOF'
#!/bin/sh
sed -u '/^computer\r*$/d' | exec /usr/games/fairymax "$@"
EOF
chmod +x "$opponent"

# The options of one control; long games are adjudicated so a run stays short.
control_options() {
  case $1 in
    conventional) echo "-tc 0:10 -mps 40 -adjudicateDrawMoves 60" ;;
    increment) echo "-tc 0:03 -inc 1 -adjudicateDrawMoves 40" ;;
    fixed) echo "-st 0:01 -adjudicateDrawMoves 30" ;;
    *) echo "unknown control $1" >&2; return 1 ;;
  esac
}

# Prints "wins losses draws" of the engine from a PGN file.
score() {
  awk -v me="Tarvold" '
    /^\[White / { white = index($0, me) > 0 }
    /^\[Result / {
      r = $2; gsub(/[]"]/, "", r)
      if (r == "1/2-1/2") d++
      else if ((r == "1-0") == white) w++
      else l++
    }
    END { printf "%d %d %d\n", w, l, d }' "$1"
}

# One line per game: round, the engine's colour, result, final comment.
game_lines() {
  awk -v me="Tarvold" '
    function flush() {
      if (round == "") return
      ending = ""
      if (match(text, /\{[^}]*\} *(1-0|0-1|1\/2-1\/2|\*) *$/)) {
        ending = substr(text, RSTART, RLENGTH); sub(/ *(1-0|0-1|1\/2-1\/2|\*) *$/, "", ending)
      }
      print round "\t" colour "\t" result "\t" ending
      text = ""
    }
    /^\[Event / { flush() }
    /^\[Round / { round = $2; gsub(/[]"]/, "", round) }
    /^\[White / { colour = index($0, me) ? "white" : "black" }
    /^\[Result / { result = $2; gsub(/[]"]/, "", result) }
    /^[^[]/ { sub(/ +$/, ""); text = text " " $0 }
    END { flush() }' "$1"
}

# Why a run is bad, one line per finding; nothing when it is good.  Losses on
# time by the opponent are noted on standard output but are no failure.
check_run() {  # dir games
  local dir=$1 expected=$2 pgn=$1/games.pgn log=$1/xb.log
  local played=0
  [[ -s $pgn ]] && played=$(grep -c '^\[Result ' "$pgn")
  if (( played != expected )); then
    echo "$played of $expected games were saved"
    grep -E '^GameEnds\([0-9]+, [^(]' "$log" | sort -u | sed 's/^/log: /'
  fi
  [[ -s $pgn ]] || return
  local round colour result ending loser
  while IFS=$'\t' read -r round colour result ending; do
    case $result in
      1-0) loser=black ;;
      0-1) loser=white ;;
      1/2-1/2) loser="" ;;
      *) echo "round $round ended without a result $ending"; continue ;;
    esac
    # xboard names illegal moves, false claims, flag falls and dead engines
    # in the game's final comment.
    if [[ $ending =~ [Oo]n\ time|[Ff]orfeit ]]; then
      if [[ $loser == "$colour" ]]; then
        echo "round $round: Tarvold lost on time $ending"
      else
        echo "  note: round $round: Fairy-Max lost on time" >&2
      fi
    elif [[ $ending =~ [Ii]llegal|[Ff]alse|[Cc]rash|[Ee]xit|[Dd]ied|[Dd]isconnect|[Ee]rror ]]; then
      echo "round $round: $ending"
    fi
  done < <(game_lines "$pgn")
  # Either engine rejecting a move it was sent.
  grep -E '<(first|second): *(Illegal move|Error \(illegal)' "$log" | head -n 5 | sed 's/^/log: /'
  grep -E 'Assertion failed|Caught exception' "$log" "$dir/xb.out" | head -n 5 | sed 's/^/stderr: /'
}

total_w=0 total_l=0 total_d=0
for control in "${controls[@]}"; do
  options=$(control_options "$control") || { failed=1; continue; }
  dir=$work/$control
  mkdir -p "$dir/home" "$dir/engine" "$dir/fairymax"
  # Each game may take a while at worst; anything far beyond that is a hang.
  limit=$(( 150 * games + 60 ))
  # shellcheck disable=SC2086
  (cd "$dir" && HOME=$dir/home timeout "$limit" xvfb-run -a /usr/games/xboard \
      -fcp "$engine" -fd "$dir/engine" -scp "$opponent" -sd "$dir/fairymax" \
      -mg "$games" $options -xponder -noGUI -xexit -autoCallFlag true \
      -testClaims true -sgf "$dir/games.pgn" -saveSettingsOnExit false \
      -debug -nameOfDebugFile "$dir/xb.log" > "$dir/xb.out" 2>&1)
  status=$?
  problems=$(check_run "$dir" "$games" 2> "$dir/notes")
  (( status == 124 )) && problems="xboard did not finish within $limit s (hang)"$'\n'$problems
  # xboard ends with 1 when the opponent has already gone as it sends quit.
  (( status > 1 && status != 124 )) && problems="xboard exit status $status"$'\n'$problems
  read -r w l d < <(score "$dir/games.pgn" 2> /dev/null || echo "0 0 0")
  total_w=$((total_w + w)) total_l=$((total_l + l)) total_d=$((total_d + d))
  if [[ -n ${problems//$'\n'/} ]]; then
    failed=1
    echo "$control: FAILED (+$w -$l =$d)"
    printf '%s\n' "$problems" | sed '/^$/d; s/^/  /'
  else
    echo "$control: ok (+$w -$l =$d)"
  fi
  cat "$dir/notes"
done
echo "Tarvold against Fairy-Max: +$total_w -$total_l =$total_d"
exit $failed
