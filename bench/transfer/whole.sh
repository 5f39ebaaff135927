#!/usr/bin/env bash
# The whole transfer from the warehouse (extraction, conversion, summaries) through vaxolctl on a
# demo warehouse of N issue lines (default 1,000,000): the seconds of each step (VAXOL_STEP_TIMES),
# the wall seconds and the peak memory of the whole run, the totals it wrote, and the summaries
# over the movements it wrote against the same queries in the sqlite3 shell (summary_bench).
# "RealProfit" is "N" here so that the profit recomputation from production costs is timed too.
# Targets: whole transfer under 90 s and 2 GB; the summaries at most 3 x the sqlite3 shell.
# Usage: bench/transfer/whole.sh [BUILD_DIR] [LINES]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
lines="${2:-1000000}"
cmake --build "$build" --target vaxolctl summary_bench >/dev/null
ctl="$build/bin/vaxolctl"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VAXOL_INI="$work/Vaxol.ini" XDG_CONFIG_HOME="$work/config"
printf '[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=12\nObchodnik=0\nRealProfit=N\n' >"$VAXOL_INI"
"$ctl" init "$work/db" --ini "$VAXOL_INI" --force >/dev/null 2>&1
"$ctl" demo-warehouse "$work/sklad" --lines "$lines" >/dev/null
echo "Demo warehouse: $lines issue lines"

start=$(date +%s.%N)
VAXOL_STEP_TIMES=1 /usr/bin/time -f "%M" -o "$work/mem" \
  "$ctl" transfer --ini "$VAXOL_INI" --year 2024 --store 12 --warehouse "$work/sklad" --moves V,VF \
  >"$work/out" 2>"$work/err" || { cat "$work/err"; exit 1; }
end=$(date +%s.%N)
grep '^step ' "$work/err"
printf '%-29s %9.2f s   peak %6d MB\n' "whole transfer (wall)" "$(echo "$end - $start" | bc)" \
  "$(( $(cat "$work/mem") / 1024 ))"
cat "$work/out"

stock="$work/db/2024/STOCKS/12"
"$ctl" query --dir "$stock" \
  "select count(*) as POHYBY, sum(CENA) as CENA, sum(PROFIT) as PROFIT from pohyby.db" | tail -n 1 |
  awk -F';' '{ print "movements " $1 ", sum of CENA " $2 ", sum of PROFIT " $3 }'
echo "== summaries over these movements against the sqlite3 shell =="
"$build/bench/summary/summary_bench" --movements "$(ls "$stock"/[Pp][Oo][Hh][Yy][Bb][Yy].[Dd][Bb])"
