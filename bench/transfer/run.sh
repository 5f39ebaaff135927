#!/usr/bin/env bash
# Transfer benchmark: the eight extractions over a demo warehouse of 1,000,000 issue lines, and
# the issue-line join against the sqlite3 shell.
# Usage: bench/transfer/run.sh [BUILD_DIR] [--lines N] [--warehouse DIR] [--store CODE] [--moves V,VF]
exec "$(dirname "$0")/../build-and-run.sh" transfer_bench bench/transfer/transfer_bench "$@"
