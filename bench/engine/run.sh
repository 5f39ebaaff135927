#!/usr/bin/env bash
# Engine benchmark: append 1,000,000 movements; open a query and read 100 rows.
# Usage: bench/engine/run.sh [BUILD_DIR] [--rows N]
exec "$(dirname "$0")/../build-and-run.sh" engine_bench bench/engine/engine_bench "$@"
