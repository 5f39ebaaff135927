#!/usr/bin/env bash
# The whole transfer from the warehouse (extraction, conversion, summaries) through vaxolctl on a
# demo warehouse of N issue lines (default 1,000,000): seconds and peak memory of the extraction
# alone, of the summaries alone and of the whole transfer; the conversion is the rest.
# Usage: bench/transfer/whole.sh [BUILD_DIR] [LINES]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
lines="${2:-1000000}"
cmake --build "$build" --target vaxolctl >/dev/null
ctl="$build/src/tools/vaxolctl/vaxolctl"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VAXOL_INI="$work/Vaxol.ini" XDG_CONFIG_HOME="$work/config"
printf '[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=12\nObchodnik=0\n' >"$VAXOL_INI"
"$ctl" init "$work/db" --ini "$VAXOL_INI" --force >/dev/null 2>&1
"$ctl" demo-warehouse "$work/sklad" --lines "$lines" >/dev/null

# Runs a step; prints its seconds and peak resident memory.
step() {
  local name="$1"; shift
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/mem" "$@" >"$work/out" 2>"$work/err" || { cat "$work/err"; exit 1; }
  end=$(date +%s.%N)
  printf '%-22s %8.1f s   peak %6d MB\n' "$name" "$(echo "$end - $start" | bc)" "$(( $(cat "$work/mem") / 1024 ))"
}
common=(--ini "$VAXOL_INI" --year 2024 --store 12 --warehouse "$work/sklad" --moves V,VF)
echo "Demo warehouse: $lines issue lines"
step "extraction" "$ctl" transfer "${common[@]}" --extract-only
step "whole transfer" "$ctl" transfer "${common[@]}"
grep -h "pohybov" "$work/out" || true
step "summaries" "$ctl" summaries --ini "$VAXOL_INI"
echo "conversion = whole transfer - extraction - summaries"
