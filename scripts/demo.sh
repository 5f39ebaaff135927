#!/usr/bin/env bash
# Prepares the demo data once and runs the program on it. Until the main window exists, the
# program is the command-line companion vaxolctl: it queries the demo movements with local SQL.
set -euo pipefail
cd "$(dirname "$0")/.."
demo="${VAXOL_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vaxol-demo}"
if [ ! -f "$demo/Pohyby.db" ]; then
  echo "Pripravujem ukážkové údaje v $demo ..."
  mkdir -p "$demo"
  build/bench/engine/engine_bench --generate "$demo" --rows 20000
fi
echo "== Obrat po mesiacoch (vaxolctl query) =="
build/src/tools/vaxolctl/vaxolctl query --dir "$demo" \
  "select cast(strftime('%m', DATUM) as integer) as MESIAC, count(*) as RIADKY, sum(CENA) as OBRAT, sum(PROFIT) as ZISK from Pohyby.db group by 1 order by 1"
echo "== Desať najväčších odberateľov =="
build/src/tools/vaxolctl/vaxolctl query --dir "$demo" \
  "select INTFIRMA, sum(CENA) as OBRATSP from POHYBY.DB group by INTFIRMA order by OBRATSP desc limit 10"
