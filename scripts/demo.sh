#!/usr/bin/env bash
# Sets everything up and runs the main job on the embedded demo database (build/demo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

demo="$root/build/demo"
if [ ! -f "$demo/main.db" ]; then
    build/bin/kavlo-suite create --sqlite "$demo" --demo
fi
echo "Demo suite database: sqlite:$demo"
echo "Try it in the SQLite shell:"
echo "  sqlite3 $demo/main.db -cmd '.load build/bin/libkavlo_suite_sqlite' -cmd \"attach '$demo/kavlo_fin.db' as kavlo_fin\""
