#!/usr/bin/env bash
# Sets everything up and runs the main job on the embedded demo database (build/demo):
# the balance sheet of the demo company for 2026, written to build/demo/balanco-patrimonial.pdf.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
# The finance users read Brazilian figures: 1.234,56 and (1.234,56).
export LANG=pt_BR.UTF-8 LC_ALL=

demo="$root/build/demo"
if [ ! -f "$demo/main.db" ]; then
    build/bin/kavlo-suite create --sqlite "$demo" --demo
fi
build/bin/kavlo-dataset --db "sqlite:$demo" --empresa 1 --empresa-local 0 \
    --inicio 01/01/2026 --fim 31/12/2026 --base 31/12/2026 --ocultar-saldo-zero 0 > "$demo/balanco.csv"
QT_QPA_PLATFORM=offscreen build/bin/kavlo-layout --csv "$demo/balanco.csv" --pdf "$demo/balanco-patrimonial.pdf" \
    --empresa-local " <Todas>" --empresa "( 01) KAVLO DEMONSTRAÇÃO LTDA" \
    --periodo "01/01/2026 a 31/12/2026" --data-base "31/12/2026" --almoxarifado "4,8" \
    --usuario "KAVLO" --ocultar-saldo-zero 0
echo "Balance sheet written to $demo/balanco-patrimonial.pdf"
echo "Its rows: $demo/balanco.csv (from the suite database sqlite:$demo)"

# The module as the ERP runs it: kavlo-host loads it on the same demo database. Without a
# display it runs offscreen and closes the module's window by itself.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    build/bin/kavlo-host --location "sqlite:$demo"
else
    QT_QPA_PLATFORM=offscreen build/bin/kavlo-host --location "sqlite:$demo" --auto-close 500
fi
