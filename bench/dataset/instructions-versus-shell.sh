#!/usr/bin/env bash
# kavlo-dataset against the sqlite3 shell running the same text, in instructions executed
# (valgrind --tool=callgrind, one run each): on a shared machine the CPU time of a 100 ms
# process swings by half between invocations, the instruction counts do not move.
# The book must exist (run.sh makes it in WORK/sqlite-SCALE).
#   bench/dataset/instructions-versus-shell.sh [SCALE] [WORK-DIR] [BIN-DIR...]
# With several BIN-DIRs (builds of two revisions), each one's kavlo-dataset is counted beside
# the same shell run.
set -euo pipefail
cd "$(dirname "$0")/../.."
scale=${1:-1}
work=${2:-build/bench-dataset}
shift $(( $# < 2 ? $# : 2 ))
bins=("$@")
[ ${#bins[@]} -gt 0 ] || bins=("$PWD/build/bin")
dir="$work/sqlite-$scale"
[ -f "$dir/main.db" ] || { echo "no book in $dir (bench/dataset/run.sh makes it)" >&2; exit 1; }
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
"${bins[0]}/bench-dataset" --literal-sql sqlite > "$work/sqlite.sql"

instructions() { # COMMAND...: the instructions the process executed
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
        > /dev/null 2> "$work/callgrind.log"
    awk '/^totals:/ {print $2}' "$work/callgrind.out"
}
# The module's pragmas: cache and whole files mapped.
shell_args=(-csv -cmd ".load ${bins[0]}/libkavlo_suite_sqlite")
for s in kavlo kavlo_fin kavlo_fis kavlo_mat kavlo_ven kavlo_ger; do
    shell_args+=(-cmd "attach '$dir/$s.db' as $s" -cmd "PRAGMA $s.cache_size=-65536"
                 -cmd "PRAGMA $s.mmap_size=68719476736")
done
shell=$(instructions sqlite3 "${shell_args[@]}" "$dir/main.db" < "$work/sqlite.sql")
for bin in "${bins[@]}"; do
    tool=$(instructions "$bin/kavlo-dataset" --db "sqlite:$dir" --empresa 1 --inicio 01/01/2026 \
        --fim 31/12/2026 --base 31/12/2026)
    awk -v b="$bin" -v t="$tool" -v s="$shell" 'BEGIN {
        printf "%s: kavlo-dataset %.1f M, sqlite3 shell %.1f M, ratio %.3f\n", b, t / 1e6,
            s / 1e6, t / s }'
done
