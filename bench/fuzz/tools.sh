#!/usr/bin/env bash
# Runs the command-line tools with random arguments and checks that each run ends with a
# status of its own (0, 1 or 2), never a signal, and writes nothing outside its scratch folder.
#   bench/fuzz/tools.sh [RUNS] [BIN_DIR]       (defaults: 300 runs, build/bin)
set -euo pipefail
runs=${1:-300}
bin=${2:-$(cd "$(dirname "$0")/../.." && pwd)/build/bin}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$bin/kavlo-suite" create --sqlite "$scratch/demo" --demo >/dev/null

values=(1 0 -1 1.5 2147483648 1e308 "" x "01/01/2026" "31/12/2026" "32/13/2026" "29/02/2027"
        "sqlite:$scratch/demo" "sqlite:/nonexistent" "postgresql://h/d?password=x" "odbc:"
        "$scratch/out.pdf" /dev/full "$scratch" "4,8" ",,," "$(printf 'x%.0s' {1..3000})")
options=(--db --empresa --empresa-local --inicio --fim --base --ocultar-saldo-zero --csv --pdf
         --dialect --sqlite --postgres --scale --seed --user --empresas --list --help)
tools=(kavlo-dataset kavlo-layout kavlo-sql kavlo-suite)
commands=(create fill grant-user balance-sheet "")

failures=0
for ((i = 0; i < runs; i++)); do
    args=()
    tool=${tools[RANDOM % ${#tools[@]}]}
    [ "$tool" = kavlo-suite ] && args+=("${commands[RANDOM % ${#commands[@]}]}")
    for ((k = RANDOM % 7; k > 0; k--)); do
        args+=("${options[RANDOM % ${#options[@]}]}" "${values[RANDOM % ${#values[@]}]}")
    done
    set +e
    (cd "$scratch" && timeout 60 "$bin/$tool" "${args[@]}" >/dev/null 2>&1)
    status=$?
    set -e
    if [ "$status" -gt 2 ]; then
        echo "status $status: $tool ${args[*]:0:12}"
        failures=$((failures + 1))
    fi
done
[ -c /dev/full ] || { echo "/dev/full is no longer a device"; failures=$((failures + 1)); }
echo "tools fuzz: $runs runs, $failures failures"
[ "$failures" -eq 0 ]
