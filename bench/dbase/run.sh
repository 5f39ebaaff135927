#!/usr/bin/env bash
# dBASE scan benchmark: ours against pgdbf on the same 1,000,000 records.
# Usage: bench/dbase/run.sh [BUILD_DIR] [benchmark options...]
exec "$(dirname "$0")/../build-and-run.sh" dbase_scan_bench bench/dbase/dbase_scan_bench "$@"
