#!/usr/bin/env bash
# Prepares the demo installation once and starts the program on it. The demo keeps its own
# configuration file, database aliases and registry in one folder, apart from the user's:
#   $demo/Vaxol.ini, $demo/Aliases.ini   configuration and the alias "Vaxol" -> $demo/db
#   $demo/db                             the database, year 2024, store 12
#   $demo/zolt                           the accounting program's folder (alias "VAXOLZOLT")
#   $demo/sklad                          a demo warehouse (the warehouse program's dBASE tables)
#   $demo/config                         the registry (working directories, window placement)
set -euo pipefail
cd "$(dirname "$0")/.."
demo="${VAXOL_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vaxol-demo}"
build="${VAXOL_BUILD_DIR:-build}"
ctl="$build/bin/vaxolctl"
vaxol="$build/bin/vaxol"
export VAXOL_INI="$demo/Vaxol.ini"
export XDG_CONFIG_HOME="$demo/config"

if [ ! -f "$demo/db/Cisel.db" ]; then
  echo "Pripravujem ukážkové údaje v $demo ..."
  mkdir -p "$demo"
  printf '[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=12\nDetail=NO\nObchodnik=0\nLenZasoby=0\n' >"$VAXOL_INI"
  "$ctl" init "$demo/db" --ini "$VAXOL_INI" --force
  "$ctl" demo-warehouse "$demo/sklad" --lines 20000 --force
  # The accounting program's folder; its files come from the database's templates.
  grep -q '^\[VAXOLZOLT\]' "$demo/Aliases.ini" || printf '[VAXOLZOLT]\nPATH=%s/\n' "$demo/zolt" >>"$demo/Aliases.ini"
  # Creates the store-and-year folder of the demo year from the templates, sets the warehouse
  # directory (registry value "Sklad") and fills the transfer tables from the demo warehouse.
  "$ctl" transfer --ini "$VAXOL_INI" --year 2024 --store 12 --warehouse "$demo/sklad" --extract-only
  # The demo goods' monthly production costs from the demo warehouse's cards; the transfer keeps
  # them and fills in the rest of each goods row, so profits recomputed from costs differ from
  # the turnover.
  "$ctl" demo-costs --ini "$VAXOL_INI" --year 2024 --store 12 --warehouse "$demo/sklad"
  # The demo database itself: a whole transfer from the demo warehouse (stock items, customers,
  # goods, unit ratios, groups, the year's movements and the summaries).
  "$ctl" transfer --ini "$VAXOL_INI" --year 2024 --store 12 --warehouse "$demo/sklad" --moves V,VF
  # The stock records of the year from the same demo warehouse's cards and movements.
  "$ctl" stock-transfer --ini "$VAXOL_INI" --year 2024 --store 12 --stock-dir "$demo/sklad"
fi

echo "Ukážková inštalácia: $demo (databáza Vaxol, rok 2024, sklad 12, sklad programu Pelto-Sklad v $demo/sklad)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Nie je k dispozícii grafické zobrazenie (DISPLAY): program vaxol sa nespustí. Spustite ho v grafickom prostredí, alebo bez obrazovky so snímkou okna: xvfb-run -a bash scripts/demo.sh --screenshot vaxol.png"
  exit 0
fi
echo "Spúšťam vaxol (konfigurácia $VAXOL_INI) ..."
exec "$vaxol" --ini "$VAXOL_INI" "$@"
