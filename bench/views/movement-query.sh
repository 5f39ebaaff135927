#!/usr/bin/env bash
# Turnover query over movements: "Vykonaj" without filters for every kind and each re-ordering,
# beside the same statements in the sqlite3 shell (target: at most 1.5 x).
# Usage: bench/views/movement-query.sh [BUILD_DIR] [--rows N] [--dir DIR] [--runs N]
exec "$(dirname "$0")/../build-and-run.sh" movement_query_bench bench/views/movement_query_bench "$@"
