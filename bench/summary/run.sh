#!/usr/bin/env bash
# Builds and runs the summaries benchmark against the sqlite3 shell.
# Usage: bench/summary/run.sh [BUILD_DIR] [--rows N]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
shift || true
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target summary_bench
exec "$build/bench/summary/summary_bench" "$@"
