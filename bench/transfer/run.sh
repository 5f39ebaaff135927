#!/usr/bin/env bash
# Builds and runs the transfer benchmark: the eight extractions over a demo warehouse of
# 1,000,000 issue lines, and the issue-line join against the sqlite3 shell.
# Usage: bench/transfer/run.sh [BUILD_DIR] [--lines N] [--warehouse DIR] [--store CODE] [--moves V,VF]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
shift || true

if ! command -v sqlite3 >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y sqlite3; else sudo apt-get install -y sqlite3; fi
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target transfer_bench
exec "$build/bench/transfer/transfer_bench" "$@"
