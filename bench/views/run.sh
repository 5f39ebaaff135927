#!/usr/bin/env bash
# Monthly turnover browser: opening the window and changing the month (target: 300 ms each).
# Usage: bench/views/run.sh [BUILD_DIR] [--rows N] [--ini FILE] [--runs N] [--dir DIR] [--pdf DIR]
exec "$(dirname "$0")/../build-and-run.sh" views_bench bench/views/views_bench "$@"
