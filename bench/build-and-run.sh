#!/usr/bin/env bash
# Shared by the benchmarks' run.sh scripts: configures BUILD_DIR when needed, builds one target
# and runs it with the remaining arguments.
# Usage: bench/build-and-run.sh TARGET RELATIVE_PROGRAM [BUILD_DIR] [program arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="$1"
program="$2"
shift 2
build="${1:-$root/build}"
shift || true
for tool in sqlite3 pgdbf; do
  if ! command -v "$tool" >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y -q "$tool"; else sudo apt-get install -y -q "$tool"; fi
  fi
done
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target "$target"
exec "$build/$program" "$@"
