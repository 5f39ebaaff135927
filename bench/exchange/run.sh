#!/usr/bin/env bash
# Data packages on the demo installation of a 1,000,000-line transfer: the export of all data
# ("vaxolctl export all") against tar | gzip -1 of the same table files, and its import ("vaxolctl
# import all": restore, checks, replacing the tables, reindex and summaries) against the restore
# alone ("vaxolctl archive unpack") plus "vaxolctl reindex" and "vaxolctl summaries".
# Targets: export within 1.5 x tar | gzip -1; import within 1.5 x (restore + reindex + summaries).
# The best of RUNS runs of each is compared (default 3).
# Usage: bench/exchange/run.sh [BUILD_DIR] [--lines N | --ini FILE] [--runs N]
#   --lines N   make a new demo installation of an N-line transfer (default 1,000,000)
#   --ini FILE  use an existing installation (copied first; the original is not changed)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
lines=1000000
ini=""
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --lines) lines="$2"; shift 2 ;;
    --ini) ini="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
cmake --build "$build" --target vaxolctl >/dev/null
ctl="$build/bin/vaxolctl"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

# The installation: year 2024, store 12, in $work/db.
if [ -n "$ini" ]; then
  section=$(awk -F= 'tolower($1)=="database" {print $2; exit}' "$ini")
  source_db=$(awk -v s="[${section:-Vaxol}]" -F= 'tolower($0)==tolower(s) {f=1; next} /^\[/ {f=0} f && tolower($1)=="path" {print $2; exit}' "$(dirname "$ini")/Aliases.ini")
  cp -a "$source_db" "$work/db"
  year=$(awk -F= 'tolower($1)=="year" {print $2; exit}' "$ini")
  store=$(awk -F= 'tolower($1)=="stockid" {print $2; exit}' "$ini")
  printf '[System]\nDatabase=Vaxol\n[Vaxol]\nYear=%s\nStockID=%s\nDetail=NO\nObchodnik=0\n' "$year" "$store" >"$work/Vaxol.ini"
  printf '[Vaxol]\nPATH=%s/\n' "$work/db" >"$work/Aliases.ini"
  export VAXOL_INI="$work/Vaxol.ini"
  echo "Installation: copy of $source_db (year $year, store $store)"
else
  year=2024
  store=12
  export VAXOL_INI="$work/Vaxol.ini"
  printf '[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=12\nDetail=NO\nObchodnik=0\n' >"$VAXOL_INI"
  "$ctl" init "$work/db" --ini "$VAXOL_INI" --force >/dev/null 2>&1
  "$ctl" demo-warehouse "$work/sklad" --lines "$lines" >/dev/null
  "$ctl" transfer --ini "$VAXOL_INI" --year 2024 --store 12 --warehouse "$work/sklad" --moves V,VF >/dev/null 2>&1
  echo "Installation: demo of a $lines-line transfer"
fi
stock="$work/db/$year/STOCKS/$store"

# The package's table files, found in any letter case.
files=()
for name in Cisel.db Zakarty.db Zakazn.db Zakskup.db Navstevy.db Jednania.db Pohyby.db Tovary.db Tovskup.db \
  Skladpol.db Zasoby.db ZasSkup.db Plan.db Firmy.db; do
  for dir in "$work/db" "$stock"; do
    found=$(find "$dir" -maxdepth 1 -iname "$name" -print -quit)
    if [ -n "$found" ]; then files+=("$found"); break; fi
  done
done
bytes=$(du -cb "${files[@]}" | tail -n 1 | cut -f1)
movements=$("$ctl" query --dir "$stock" "select count(*) as N from pohyby.db" | tail -n 1)
sumar=$("$ctl" query --dir "$stock" "select count(*) as N from sumar.db" | tail -n 1)
printf 'Tables: %d files, %.1f MB; %s movements, %s SUMAR rows\n' "${#files[@]}" "$(echo "$bytes / 1048576" | bc -l)" \
  "$movements" "$sumar"

now() { date +%s.%N; }
# best NAME COMMAND...: runs the command RUNS times, keeps the shortest wall time in best_NAME.
best() {
  local name="$1"; shift
  local min=""
  for _ in $(seq "$runs"); do
    local start end t
    start=$(now)
    "$@" >"$work/out" 2>"$work/err" || { echo "$name failed:"; cat "$work/err"; exit 1; }
    end=$(now)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$min" ] || [ "$(echo "$t < $min" | bc -l)" = 1 ]; then min="$t"; fi
  done
  printf -v "best_$name" '%s' "$min"
}

tar_gzip() { tar -cf - -C / "${files[@]#/}" | gzip -1 >"$work/plain.tar.gz"; }
export_all() { rm -f "$work/pkg.dat"; "$ctl" export all "$work/pkg.dat" --ini "$VAXOL_INI"; }
import_all() { "$ctl" import all "$work/pkg.dat" --ini "$VAXOL_INI"; }
restore_only() { rm -rf "$work/unpacked"; "$ctl" archive unpack "$work/pkg.dat" "$work/unpacked"; }
reindex() { "$ctl" reindex --ini "$VAXOL_INI"; }
summaries() { "$ctl" summaries --ini "$VAXOL_INI"; }

best tar tar_gzip
best export export_all
best import import_all
best restore restore_only
best reindex reindex
best summaries summaries

base=$(echo "$best_restore + $best_reindex + $best_summaries" | bc -l)
printf '%-44s %8.2f s   (package %.1f MB, tar.gz %.1f MB)\n' "export all (vaxolctl export all)" "$best_export" \
  "$(echo "$(stat -c %s "$work/pkg.dat") / 1048576" | bc -l)" "$(echo "$(stat -c %s "$work/plain.tar.gz") / 1048576" | bc -l)"
printf '%-44s %8.2f s\n' "tar | gzip -1 of the same files" "$best_tar"
printf '%-44s %8.2f   (target <= 1.5)\n' "ratio export / tar|gzip" "$(echo "$best_export / $best_tar" | bc -l)"
printf '%-44s %8.2f s\n' "import all (vaxolctl import all)" "$best_import"
printf '%-44s %8.2f s\n' "  restore alone (vaxolctl archive unpack)" "$best_restore"
printf '%-44s %8.2f s\n' "  reindex alone (vaxolctl reindex)" "$best_reindex"
printf '%-44s %8.2f s\n' "  summaries alone (vaxolctl summaries)" "$best_summaries"
printf '%-44s %8.2f   (target <= 1.5)\n' "ratio import / (restore + reindex + summaries)" "$(echo "$best_import / $base" | bc -l)"
