#!/usr/bin/env bash
# Sets everything up and runs the main job through the module, on the embedded demo database
# (build/demo): with a display, kavlo-host opens the balance sheet screen; without one, the
# module writes the demo company's balance sheet for 2026 to build/demo/balanco-patrimonial.pdf.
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

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # The ERP's road: the host hands its connection to the module and opens the report screen.
    echo "Opening the balance sheet screen on sqlite:$demo (try company 1, 01/01/2026 to"
    echo "31/12/2026, base date 31/12/2026, warehouse 4, then \"Visualiza\")."
    build/bin/kavlo-host --location "sqlite:$demo"
else
    # No display: the same screen's steps, without showing it, straight to a PDF.
    build/bin/kavlo-host --location "sqlite:$demo" --pdf "$demo/balanco-patrimonial.pdf" \
        --empresa 1 --inicio 01/01/2026 --fim 31/12/2026 --base 31/12/2026 --almoxarifado 4,8 \
        --mostrar-saldo-zero
    echo "Balance sheet of company 1 for 2026 written to $demo/balanco-patrimonial.pdf"
fi
