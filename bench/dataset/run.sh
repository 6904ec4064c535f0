#!/usr/bin/env bash
# Balance sheet dataset benchmark: the module's layer against the databases' own shells, at
# generator scales 1 and 10, on SQLite and (when PGHOST/PGUSER… reach a server where we may
# create databases) PostgreSQL. Run from the repository after scripts/build.sh.
#   bench/dataset/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
bin=build/bin
work=build/bench-dataset
mkdir -p "$work"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One timed run (after one warm-up) each; run() alternates them so that the machine's drifts
# fall on both sides alike.
sqlite_shell() { # DIR: the statement timed by sqlite3 itself, with the module's pragmas
    local dir=$1 args=(-cmd ".load $bin/libkavlo_suite_sqlite")
    for s in kavlo kavlo_fin kavlo_fis kavlo_mat kavlo_ven kavlo_ger; do
        args+=(-cmd "attach '$dir/$s.db' as $s" -cmd "PRAGMA $s.cache_size=-65536" -cmd "PRAGMA $s.mmap_size=268435456")
    done
    { echo ".output /dev/null"; for _ in 0 1; do echo ".timer on"; cat "$work/sqlite.sql"; done; } |
        sqlite3 "${args[@]}" "$dir/main.db" 2>&1 | grep -o 'real [0-9.]*' | tail -n 1 | awk '{print $2 * 1000}'
}

postgres_shell() { # DATABASE: the statement timed by psql itself
    { echo '\timing on'; echo '\o /dev/null'; for _ in 0 1; do cat "$work/postgresql.sql"; done; } |
        psql -X -q -d "$1" 2>&1 | grep -o 'Time: [0-9.]*' | tail -n 1 | awk '{print $2}'
}

module() { # LOCATION
    $bin/bench-dataset --db "$1" --runs 1 | sed 's/.*wall_ms=\([0-9.]*\).*/\1/'
}

run() { # BACKEND SCALE LOCATION SHELL-COMMAND...
    local backend=$1 scale=$2 location=$3
    shift 3
    : > "$work/module.txt"
    : > "$work/shell.txt"
    for _ in $(seq 1 "$runs"); do
        module "$location" >> "$work/module.txt"
        "$@" >> "$work/shell.txt"
    done
    local m s
    m=$(median < "$work/module.txt")
    s=$(median < "$work/shell.txt")
    printf '%-10s %5s %12s %12s %7.2f\n' "$backend" "$scale" "$m" "$s" "$(echo "$m / $s" | bc -l)"
}

$bin/bench-dataset --literal-sql sqlite > "$work/sqlite.sql"
$bin/bench-dataset --literal-sql postgresql > "$work/postgresql.sql"

printf '%-10s %5s %12s %12s %7s\n' backend scale module_ms shell_ms ratio
for scale in 1 10; do
    dir="$work/sqlite-$scale"
    [ -f "$dir/main.db" ] || $bin/kavlo-suite create --sqlite "$dir" --scale "$scale" >/dev/null
    run sqlite "$scale" "sqlite:$dir" sqlite_shell "$dir"
done
if psql -X -q -d postgres -c 'select 1' >/dev/null 2>&1; then
    for scale in 1 10; do
        db="kavlo_bench_$scale"
        if ! psql -X -qAt -d postgres -c "select 1 from pg_database where datname = '$db'" | grep -q 1; then
            psql -X -q -d postgres -c "create database $db" >/dev/null
            $bin/kavlo-suite create --postgres "postgresql:///$db" --scale "$scale" >/dev/null
        fi
        run postgresql "$scale" "postgresql:///$db" postgres_shell "$db"
    done
fi
