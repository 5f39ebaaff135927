#!/usr/bin/env bash
# Takes the pictures of the chart window, the transfer dialog and the file dialog on the demo
# installation, under a virtual display of 1280x800 (needs xvfb-run and xdotool):
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/looks-screenshots.sh [OUT_DIR]
# The clicks hit the turnover browser's "Graf" and "Export do súboru" buttons at that size.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
demo="${VAXOL_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vaxol-demo}"
vaxol="${VAXOL_BUILD_DIR:-build}/bin/vaxol"
export VAXOL_INI="$demo/Vaxol.ini"
export XDG_CONFIG_HOME="$demo/config"
[ -f "$VAXOL_INI" ] || { echo "Najprv pripravte ukážkovú inštaláciu: bash scripts/demo.sh" >&2; exit 1; }

# shot FILE DELAY_MS COMMAND [xdotool steps: "SECONDS ARGS..."]...
shot() {
  local file="$1" delay="$2" command="$3"
  shift 3
  "$vaxol" --ini "$VAXOL_INI" --command "$command" --screenshot "$file" --screenshot-delay "$delay" &
  local pid=$!
  for step in "$@"; do
    sleep "${step%% *}"
    # shellcheck disable=SC2086
    xdotool ${step#* }
  done
  wait "$pid"
}

shot "$out/vaxol-chart.png" 9000 MM_Obraty "4 mousemove 1064 761 click 1" "2 key Return"
shot "$out/vaxol-transfer-dialog.png" 5000 MM_ZoSkladu "2.5 key Return"
shot "$out/vaxol-file-dialog.png" 8000 MM_Obraty "4 mousemove 880 761 click 1"
