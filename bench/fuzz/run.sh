#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time:
#   archive_restore_fuzz  the archive restore and listing, volume files included
#   dbase_header_fuzz     the dBASE header reader and the decoding of the records it accepts
#
#   bench/fuzz/run.sh [BUILD_DIR] [SECONDS_PER_TARGET] [TARGET...]
#
# The corpus grows in BUILD_DIR/fuzz/corpus/<target> (never in git); the seeds are written by
# make_seeds.py on every run. A finding stops the script with the fuzzer's report and the input
# that caused it (BUILD_DIR/fuzz/<target>-crash-...); "no finding" ends a clean run.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
SECONDS_PER_TARGET="${2:-120}"
shift $(( $# > 2 ? 2 : $# ))
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(archive_restore_fuzz dbase_header_fuzz)
FUZZ_BUILD="$BUILD/fuzz"
PYTHON=/usr/bin/python3
# The archive target writes and removes files on every run: in memory where the system allows.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

command -v clang++ >/dev/null || { echo "clang++ is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
mkdir -p "$FUZZ_BUILD"
if ! { cmake -S "$ROOT/bench/fuzz" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_CXX_COMPILER_LAUNCHER=ccache &&
       nice cmake --build "$FUZZ_BUILD" -j2 --target "${TARGETS[@]}"; } >"$FUZZ_BUILD/build.log" 2>&1; then
  tail -40 "$FUZZ_BUILD/build.log"
  echo "the fuzz targets do not build" >&2
  exit 1
fi

for target in "${TARGETS[@]}"; do
  case "$target" in
    archive_restore_fuzz) seeds=archive; extra=(-dict="$ROOT/bench/fuzz/archive.dict" -max_len=70000) ;;
    dbase_header_fuzz) seeds=dbase; extra=(-max_len=4096) ;;
    *) echo "unknown target $target" >&2; exit 1 ;;
  esac
  corpus="$FUZZ_BUILD/corpus/$target"
  mkdir -p "$corpus"
  "$PYTHON" "$ROOT/bench/fuzz/make_seeds.py" "$seeds" "$corpus"
  log="$FUZZ_BUILD/$target.log"
  echo "== $target for $SECONDS_PER_TARGET s"
  if ! nice "$FUZZ_BUILD/$target" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=1024 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$FUZZ_BUILD/$target-" "${extra[@]}" "$corpus" 2>"$log"; then
    tail -60 "$log"
    echo "finding in $target: see $log and $FUZZ_BUILD/$target-*" >&2
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^stat::average_exec_per_sec|^stat::peak_rss_mb|Done [0-9]+ runs" "$log" || true
  echo "corpus: $(ls "$corpus" | wc -l) inputs; no finding"
done
