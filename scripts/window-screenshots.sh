#!/usr/bin/env bash
# Drives the program's windows on the demo installation and takes pictures of them, writing their
# printouts as PDF and the first pages as PNG (offscreen; needs pdftoppm for the pages):
#   bash scripts/window-screenshots.sh customers [OUT_DIR]  a customer card, two visits and their
#                                                           topics entered through the customers
#                                                           and visit windows
#   bash scripts/window-screenshots.sh records [OUT_DIR]    groups typed into the code lists, items
#                                                           put into them in the goods and stock
#                                                           windows
#   bash scripts/window-screenshots.sh views [OUT_DIR]      the daily turnover browser and the two
#                                                           query screens after "Vykonaj"
# Run the records pictures on a fresh demo installation to see only the groups they make.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  customers | records) target="$1_demo" folder=tests/records ;;
  views) target=views_demo folder=tests/views ;;
  *) echo "Použitie: bash scripts/window-screenshots.sh customers|records|views [PRIEČINOK]" >&2; exit 2 ;;
esac
out="${2:-/tmp/vaxol-$1}"
demo="${VAXOL_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vaxol-demo}"
build="${VAXOL_BUILD_DIR:-build}"
export VAXOL_INI="$demo/Vaxol.ini"
export XDG_CONFIG_HOME="$demo/config"
[ -f "$VAXOL_INI" ] || { echo "Najprv pripravte ukážkovú inštaláciu: bash scripts/demo.sh" >&2; exit 1; }
cmake --build "$build" --target "$target" >/dev/null
"$build/$folder/$target" "$out"
for pdf in "$out"/*.pdf; do
  [ -e "$pdf" ] && pdftoppm -png -r 60 -l 2 "$pdf" "${pdf%.pdf}"
done
echo "Obrázky a tlačové zostavy sú v $out"
