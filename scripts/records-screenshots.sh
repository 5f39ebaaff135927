#!/usr/bin/env bash
# Makes goods, customer and stock groups through the code-lists window on the demo installation,
# puts items into them through the goods and stock windows, takes pictures of the three windows
# and writes their printouts as PDF and as PNG pages (offscreen; needs pdftoppm for the pages):
#   bash scripts/records-screenshots.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp/vaxol-records}"
demo="${VAXOL_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vaxol-demo}"
build="${VAXOL_BUILD_DIR:-build}"
export VAXOL_INI="$demo/Vaxol.ini"
export XDG_CONFIG_HOME="$demo/config"
[ -f "$VAXOL_INI" ] || { echo "Najprv pripravte ukážkovú inštaláciu: bash scripts/demo.sh" >&2; exit 1; }
cmake --build "$build" --target records_demo >/dev/null
"$build/tests/records/records_demo" "$out"
for pdf in "$out"/*.pdf; do
  pdftoppm -png -r 60 "$pdf" "${pdf%.pdf}"
done
echo "Obrázky a tlačové zostavy sú v $out"
