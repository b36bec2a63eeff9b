#!/usr/bin/env bash
# DUMPPAWNS plays self-play games for ever, so it is run for a few seconds
# at depth 1 and killed.  Then "pawn_struct" must hold only whole lines of 128
# "0 "/"1 " fields, and each line must be the pawns of the board displayed
# before the corresponding move: game after game, the first line of each game
# being the start position's pawns.
# Usage: dumppawns.sh PROGRAM [SECONDS]
set -u
program=$1
seconds=${2:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
  echo "dumppawns: $*"
  exit 1
}

# The file is emptied when the command starts.
echo "left over from an earlier run" > pawn_struct

printf 'sd 1\ndumppawns\n' | timeout "$seconds" "$program" > stdout.txt 2> stderr.txt
status=$?
[ $status -eq 124 ] || fail "the program ended by itself (status $status) instead of playing on"
[ -s stderr.txt ] && fail "unexpected standard error: $(head -c 300 stderr.txt)"
[ -s pawn_struct ] || fail "pawn_struct is empty"

bad=$(grep -c -v -E '^([01] ){128}$' pawn_struct)
[ "$bad" -eq 0 ] || fail "$bad lines of pawn_struct are not 128 fields of '0 ' or '1 '"

repeat() {  # TEXT COUNT
  local out="" i
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf '%s' "$out"
}
start_line="$(repeat '0 ' 8)$(repeat '1 ' 8)$(repeat '0 ' 48)$(repeat '0 ' 48)$(repeat '1 ' 8)$(repeat '0 ' 8)"

# (Written for any awk: no interval expressions.)
# Pawn lines expected from the displays of the finished games (the final
# display of a game is not followed by a move, so it has no line), and the
# line numbers at which the games start.
awk -v starts=starts.txt '
  length($0) == 15 && /^[.pnbrqkPNBRQK]( [.pnbrqkPNBRQK])+$/ {
    rows[n++] = $0
    if (n == 8) {
      line = ""
      for (color = 0; color < 2; ++color)
        for (sq = 0; sq < 64; ++sq) {
          c = substr(rows[7 - int(sq / 8)], 2 * (sq % 8) + 1, 1)
          line = line ((c == (color == 0 ? "P" : "p")) ? "1 " : "0 ")
        }
      boards[nb++] = line
      n = 0
    }
    next
  }
  /^(1-0 \{White mates\}|0-1 \{Black mates\}|1\/2-1\/2 \{Draw\})$/ {
    print written + 1 > starts
    for (i = 0; i < nb - 1; ++i) print boards[i]
    written += nb - 1
    nb = 0
  }
' stdout.txt > expected.txt

games=$(wc -l < starts.txt)
[ "$games" -ge 2 ] || fail "only $games games finished in $seconds s"
lines=$(wc -l < expected.txt)
[ "$(wc -l < pawn_struct)" -ge "$lines" ] || fail "pawn_struct has fewer lines than the finished games played moves"
head -n "$lines" pawn_struct | cmp -s - expected.txt ||
  fail "pawn_struct differs from the pawns of the displayed boards"
while read -r n; do
  [ "$(sed -n "${n}p" pawn_struct)" = "$start_line" ] || fail "game starting at line $n does not start from the start position"
done < starts.txt
# The game cut off by the kill starts from the start position too.
if [ "$(wc -l < pawn_struct)" -gt "$lines" ]; then
  [ "$(sed -n "$((lines + 1))p" pawn_struct)" = "$start_line" ] || fail "the last game does not start from the start position"
fi
echo "dumppawns: $games games, $(wc -l < pawn_struct) lines checked"
exit 0
