#!/usr/bin/env bash
# Enters a customer card, two visits and their topics through the customers and visit windows on
# the demo installation, takes pictures of both windows and writes the card and visits printouts
# as PDF and as PNG pages (offscreen; needs pdftoppm for the pages):
#   bash scripts/customers-screenshots.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp/vaxol-customers}"
demo="${VAXOL_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vaxol-demo}"
build="${VAXOL_BUILD_DIR:-build}"
export VAXOL_INI="$demo/Vaxol.ini"
export XDG_CONFIG_HOME="$demo/config"
[ -f "$VAXOL_INI" ] || { echo "Najprv pripravte ukážkovú inštaláciu: bash scripts/demo.sh" >&2; exit 1; }
cmake --build "$build" --target customers_demo >/dev/null
"$build/tests/records/customers_demo" "$out"
for pdf in "$out"/card.pdf "$out"/visits.pdf; do
  pdftoppm -png -r 60 "$pdf" "${pdf%.pdf}"
done
echo "Obrázky a tlačové zostavy sú v $out"
