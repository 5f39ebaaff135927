#!/usr/bin/env bash
# Archive container benchmark: packs and unpacks ~200 MB of table-like text with TBackupFile and
# with gzip -1 / gzip -d on the same data, prints throughput and peak memory, then fuzzes the
# restore for 60 s with libFuzzer (bench/fuzz/run.sh).
#
#   bench/archive/run.sh [BUILD_DIR] [MEGABYTES] [FUZZ_SECONDS]
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build-archive}"
MEGABYTES="${2:-200}"
FUZZ_SECONDS="${3:-60}"
BENCH="$BUILD/bench/archive/archive_bench"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/vaxol-archive-bench.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

if [ ! -x "$BENCH" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
fi
cmake --build "$BUILD" --target archive_bench >/dev/null

# seconds and peak resident KB of one command: "<seconds> <KB>"
measure() {
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$@" >/dev/null
  cat "$WORK/time.txt"
}

mb_per_s() { awk -v b="$1" -v s="$2" 'BEGIN { if (s <= 0) s = 0.001; printf "%.1f", b / 1048576 / s }'; }

echo "== data: $MEGABYTES MB of table-like text"
"$BENCH" generate "$WORK/data.csv" "$MEGABYTES"
"$BENCH" generate "$WORK/small.csv" 1
BYTES=$(stat -c %s "$WORK/data.csv")

read -r PACK_S PACK_KB < <(measure "$BENCH" pack "$WORK/data.dat" "$WORK/data.csv")
read -r GZIP_S GZIP_KB < <(measure sh -c "gzip -1 -c '$WORK/data.csv' > '$WORK/data.csv.gz'")
mkdir -p "$WORK/out"
read -r UNPACK_S UNPACK_KB < <(measure "$BENCH" unpack "$WORK/data.dat" "$WORK/out")
read -r GUNZIP_S GUNZIP_KB < <(measure sh -c "gzip -d -c '$WORK/data.csv.gz' > '$WORK/gunzipped.csv'")
cmp -s "$WORK/data.csv" "$WORK/out/data.csv" || { echo "unpacked file differs" >&2; exit 1; }
read -r SMALL_S SMALL_KB < <(measure "$BENCH" pack "$WORK/small.dat" "$WORK/small.csv")

echo
printf '%-22s %10s %10s %12s %14s\n' "operation" "seconds" "MB/s" "peak KB" "output bytes"
printf '%-22s %10s %10s %12s %14s\n' "TBackupFile pack" "$PACK_S" "$(mb_per_s "$BYTES" "$PACK_S")" "$PACK_KB" "$(stat -c %s "$WORK/data.dat")"
printf '%-22s %10s %10s %12s %14s\n' "gzip -1" "$GZIP_S" "$(mb_per_s "$BYTES" "$GZIP_S")" "$GZIP_KB" "$(stat -c %s "$WORK/data.csv.gz")"
printf '%-22s %10s %10s %12s %14s\n' "TBackupFile unpack" "$UNPACK_S" "$(mb_per_s "$BYTES" "$UNPACK_S")" "$UNPACK_KB" "$BYTES"
printf '%-22s %10s %10s %12s %14s\n' "gzip -d" "$GUNZIP_S" "$(mb_per_s "$BYTES" "$GUNZIP_S")" "$GUNZIP_KB" "$BYTES"
awk -v p="$PACK_S" -v g="$GZIP_S" -v u="$UNPACK_S" -v d="$GUNZIP_S" 'BEGIN {
  if (g <= 0) g = 0.001; if (d <= 0) d = 0.001;
  printf "time ratio pack/gzip -1: %.2f, unpack/gzip -d: %.2f (target: at most 1.5)\n", p / g, u / d }'
echo "peak RSS packing 1 MB: $SMALL_KB KB, packing $MEGABYTES MB: $PACK_KB KB (the process's own libraries included;"
echo "the archive code holds two 16384-byte buffers and one zlib state, whatever the file size)"

echo
"$ROOT/bench/fuzz/run.sh" "$BUILD" "$FUZZ_SECONDS" archive_restore_fuzz
