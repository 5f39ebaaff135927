#!/usr/bin/env bash
# The whole transfer from the warehouse (extraction, conversion, index rebuild, summaries, profit
# from production costs) through vaxolctl on a demo warehouse of N issue lines (default
# 1,000,000), beside the same work done with pgdbf and the sqlite3 shell on the same warehouse:
#   extraction   pgdbf exports the warehouse tables, the shell loads them and runs the eight
#                extraction statements (as our translator writes them for SQLite)
#   conversion   one INSERT ... SELECT into POHYBY (stock items and unit ratios: ours)
#   reindex      REINDEX of POHYBY
#   summaries    the six summary tables, one grouped pass per level, the profit from the costs
#   profit       one UPDATE of PROFIT from the production cost of the month
# Prints the seconds of each step on both sides and their ratio, the whole transfer (wall) against
# the sum of the reference steps, the peak memory of our run, and check lines: the movements, the
# summaries and the recomputed profits on both sides (the demo's goods have production costs, so
# the profit differs from the turnover).
# Targets: the whole within 1.1 x the reference, no step above 1.5 x, peak under 300 MB.
# Usage: bench/transfer/whole.sh [BUILD_DIR] [LINES]     (run it with nice on a shared machine)
# OURS_ONLY=1 runs only our transfer; KEEP_WORK=1 keeps the work folder (printed at the start).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
lines="${2:-1000000}"
cmake --build "$build" --target vaxolctl transfer_reference_sql >/dev/null
ctl="$build/bin/vaxolctl"
refsql="$build/bench/transfer/transfer_reference_sql"
for tool in pgdbf sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install $tool)"; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/vaxol-whole.XXXXXX")"
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
export VAXOL_INI="$work/Vaxol.ini" XDG_CONFIG_HOME="$work/config"
printf '[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=12\nObchodnik=0\nRealProfit=N\n' >"$VAXOL_INI"
"$ctl" init "$work/db" --ini "$VAXOL_INI" --force >/dev/null 2>&1
# The accounting program's alias, so that nothing stops to say it is missing.
printf '[VAXOLZOLT]\nPATH=%s/\n' "$work/zolt" >>"$work/Aliases.ini"
mkdir -p "$work/zolt"
"$ctl" demo-warehouse "$work/sklad" --lines "$lines" >/dev/null 2>&1
# The production costs of the store's cards go into the goods before the transfer, which keeps
# them and fills in the rest of each goods row.
"$ctl" demo-costs --ini "$VAXOL_INI" --year 2024 --store 12 --warehouse "$work/sklad" >/dev/null
stock="$work/db/2024/STOCKS/12"
echo "Demo warehouse: $lines issue lines; store 12, year 2024, movement types V,VF (work folder $work)"

now() { date +%s.%N; }

# ---- ours ----
start=$(now)
VAXOL_STEP_TIMES=1 /usr/bin/time -f "%M" -o "$work/mem" \
  "$ctl" transfer --ini "$VAXOL_INI" --year 2024 --store 12 --warehouse "$work/sklad" --moves V,VF \
  >"$work/out" 2>"$work/err" || { cat "$work/err"; exit 1; }
wall=$(echo "$(now) - $start" | bc)
peak=$(( $(cat "$work/mem") / 1024 ))
step() { awk -v n="$1" '$1 == "step" && $2 == n { s += $3 } END { printf "%.2f", s }' "$work/err"; }
ours_extract=$(echo "$(step ExtractWarehouseData) + $(step ReindexTransferTables)" | bc)
ours_convert=$(echo "$(step CheckCustomerKeys) + $(step CheckGoodsKeys) + $(step UpdateStockItems) + \
$(step ConvertTransferTables)" | bc)
ours_reindex=$(step ReindexMonitorTables)
ours_summaries=$(step BuildSummaries)
ours_profit=$(step RecalcProfitFromCosts)

if [ -n "${OURS_ONLY:-}" ]; then
  # Only our run (for the peak memory of a large warehouse).
  grep '^step ' "$work/err"
  cat "$work/out"
  printf 'whole transfer (wall) %.2f s, peak memory %d MB\n' "$wall" "$peak"
  exit 0
fi

# ---- the same work with pgdbf and the sqlite3 shell ----
ref="$work/ref"
mkdir -p "$ref"
sample="$work/db/SAMPLE/STOCK"
for t in Pohyby Sumar SumTovar SumZakaz WklSumar WklTovar WklZakaz; do
  cp "$(ls "$sample"/* | grep -i "/$t\.db$")" "$ref/$(echo "$t" | tr 'A-Z' 'a-z').db"
done
for t in Skladpol Prevod Tovary; do
  cp "$(ls "$stock"/* | grep -i "/$t\.db$")" "$ref/$(echo "$t" | tr 'A-Z' 'a-z').db"
done
attach=""
for t in pohyby sumar sumtovar sumzakaz wklsumar wkltovar wklzakaz skladpol prevod tovary; do
  attach+="ATTACH '$ref/$t.db' AS $t;"$'\n'
done
shell() { { echo "PRAGMA cache_size=-65536;"; echo "$attach"; cat; } | sqlite3 -bail "$ref/ref.db" >/dev/null; }

start=$(now)
for t in pe_firmy s_card s_group s_headio s_io s_relios s_uni s_unitra s_divis s_par; do
  f="$(ls "$work/sklad"/* | grep -i "/$t\.dbf$")"
  pgdbf -s cp852 -P -T "$f" | grep '^CREATE TABLE' >"$ref/$t.sql"
  pgdbf -s cp852 -P -T -C -D "$f" | sed -e '1d' -e '$d' -e 's/\\N//g' >"$ref/$t.tsv"
  printf '%s\n.mode tabs\n.import %s %s\n' "$(cat "$ref/$t.sql")" "$ref/$t.tsv" "$t" |
    sqlite3 -bail "$ref/ref.db"
  rm -f "$ref/$t.tsv"
done
"$refsql" extract --year 2024 --store 12 --moves V,VF | shell
ref_extract=$(echo "$(now) - $start" | bc)
start=$(now)
"$refsql" movements --year 2024 --moves V,VF | shell
ref_convert=$(echo "$(now) - $start" | bc)
start=$(now)
"$refsql" reindex | shell
ref_reindex=$(echo "$(now) - $start" | bc)
start=$(now)
"$refsql" summaries --year 2024 | shell
ref_summaries=$(echo "$(now) - $start" | bc)
start=$(now)
"$refsql" profit | shell
ref_profit=$(echo "$(now) - $start" | bc)
ref_sum=$(echo "$ref_extract + $ref_convert + $ref_reindex + $ref_summaries + $ref_profit" | bc)

row() { printf '%-12s %9.2f s %9.2f s %7.2f x\n' "$1" "$2" "$3" "$(echo "$2 / $3" | bc -l)"; }
echo
printf '%-12s %11s %11s %9s\n' "step" "ours" "reference" "ratio"
row extraction "$ours_extract" "$ref_extract"
row conversion "$ours_convert" "$ref_convert"
row reindex "$ours_reindex" "$ref_reindex"
row summaries "$ours_summaries" "$ref_summaries"
row profit "$ours_profit" "$ref_profit"
row "whole" "$wall" "$ref_sum"
echo "(whole: our run's wall time against the sum of the reference steps)"
echo "peak memory of our run: $peak MB"
echo
echo "== our steps =="
grep '^step ' "$work/err"
cat "$work/out"

echo
echo "== check: ours / reference =="
q() { sqlite3 "$1" "$2"; }
pohyby="$(ls "$stock"/* | grep -i '/pohyby\.db$')"
moves='select count(*), round(sum(CENA), 2), round(sum(PROFIT), 2), round(sum(MNOZSTVO), 2) from POHYBY'
echo "movements (count, CENA, PROFIT, MNOZSTVO): $(q "$pohyby" "$moves") / $(q "$ref/pohyby.db" "$moves")"
for t in Sumar WklSumar SumTovar WklZakaz; do
  f="$(ls "$stock"/* | grep -i "/$t\.db$")"
  s="select count(*), round(sum(OBRAT), 2), round(sum(ZISK), 2) from $t"
  echo "$t (count, OBRAT, ZISK): $(q "$f" "$s") / $(q "$ref/$(echo "$t" | tr 'A-Z' 'a-z').db" "$s")"
done
echo "movements whose profit is not CENA - MNOZSTVO x cost of the month (ours): $(sqlite3 "$pohyby" \
  "attach '$ref/tovary.db' as g; select count(*) from POHYBY m left join g.TOVARY t on t.REF = m.INTTOVAR
   where abs(m.PROFIT - (m.CENA - m.MNOZSTVO * coalesce(case cast(substr(m.DATUM, 6, 2) as integer)
   when 1 then t.PRICE1 when 2 then t.PRICE2 when 3 then t.PRICE3 when 4 then t.PRICE4 when 5 then t.PRICE5
   when 6 then t.PRICE6 when 7 then t.PRICE7 when 8 then t.PRICE8 when 9 then t.PRICE9 when 10 then t.PRICE10
   when 11 then t.PRICE11 when 12 then t.PRICE12 end, 0))) > 0.0001")"
