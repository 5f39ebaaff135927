#!/usr/bin/env bash
# Summaries benchmark against the sqlite3 shell.
# Usage: bench/summary/run.sh [BUILD_DIR] [--rows N]
exec "$(dirname "$0")/../build-and-run.sh" summary_bench bench/summary/summary_bench "$@"
