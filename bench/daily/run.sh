#!/usr/bin/env bash
# Daily turnover browser: opening the window and every re-ordering, against the same statements
# in the sqlite3 shell (target: at most 1.5 times the shell).
# Usage: bench/daily/run.sh [BUILD_DIR] [--rows N] [--dir DIR] [--runs N]
exec "$(dirname "$0")/../build-and-run.sh" daily_bench bench/daily/daily_bench "$@"
