#!/usr/bin/env bash
# Builds and runs the dBASE scan benchmark: ours against pgdbf on the same 1,000,000 records.
# Usage: bench/dbase/run.sh [BUILD_DIR] [benchmark options...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
shift || true

if ! command -v pgdbf >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y pgdbf; else sudo apt-get install -y pgdbf; fi
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target dbase_scan_bench
exec "$build/bench/dbase/dbase_scan_bench" "$@"
