#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo data once and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec bash scripts/demo.sh "$@"
