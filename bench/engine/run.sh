#!/usr/bin/env bash
# Builds and runs the engine benchmark (append 1,000,000 movements; open a query and read 100 rows).
# Usage: bench/engine/run.sh [BUILD_DIR] [--rows N]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
shift || true
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target engine_bench
exec "$build/bench/engine/engine_bench" "$@"
