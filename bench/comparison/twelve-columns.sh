#!/usr/bin/env bash
# Twelve month-end columns in one comparison against twelve single-date runs of the same dates,
# as whole kavlo-dataset processes, alternating, with the CPU each side spends (SQLite: the
# process's own, the database runs inside it; PostgreSQL: the server's, from the postmaster's
# reaped-children times, so give it a private cluster: PGDATA, or the server's data_directory).
# Books: SQLite in WORK/sqlite-SCALE, PostgreSQL in kavlo_bench_SCALE, made when missing.
#   nice bench/comparison/twelve-columns.sh [RUNS] [SCALE] [WORK-DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
scale=${2:-10}
work=${3:-build/bench-dataset}
bin=$PWD/build/bin
mkdir -p "$work"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
main=(--empresa 1 --inicio 01/12/2026 --fim 31/12/2026 --base 31/12/2026)
months=(31/12 30/11 31/10 30/09 31/08 31/07 30/06 31/05 30/04 31/03 28/02 31/01)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
server_cpu_ms() {
    [ -n "${PGDATA:-}" ] || { echo 0; return; }
    awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15 + $16 + $17) * 1000 / hz)}' \
        "/proc/$(head -n 1 "$PGDATA/postmaster.pid")/stat"
}
together() { "$bin/kavlo-dataset" --db "$1" "${main[@]}" --comparar meses:12; }
apart() {
    for day in "${months[@]}"; do
        "$bin/kavlo-dataset" --db "$1" --empresa 1 --inicio "01/${day#*/}/2026" \
            --fim "$day/2026" --base "$day/2026"
    done
}
timed() { # LABEL LOCATION: "LABEL cpu_ms server_cpu_ms"
    local c0 c1
    c0=$(server_cpu_ms)
    ( TIMEFORMAT='%U %S'; time "$1" "$2" > /dev/null ) 2> "$work/time.txt"
    sleep 0.3 # the backends are reaped
    c1=$(server_cpu_ms)
    echo "$1 $(awk '{print int(($1 + $2) * 1000)}' "$work/time.txt" | tail -n 1) $(( c1 - c0 ))"
}
compare() { # BACKEND LOCATION
    together "$2" > /dev/null; apart "$2" > /dev/null # warm the caches
    for _ in $(seq 1 "$runs"); do timed together "$2"; timed apart "$2"; done > "$work/runs.txt"
    local column=2
    [ "$1" = postgresql ] && column=3 # the work is the server's
    local t a
    t=$(awk -v c=$column '$1 == "together" {print $c}' "$work/runs.txt" | median)
    a=$(awk -v c=$column '$1 == "apart" {print $c}' "$work/runs.txt" | median)
    echo "$1 scale=$scale twelve-columns cpu_ms=$t twelve-runs cpu_ms=$a ratio=$(awk -v t="$t" -v a="$a" 'BEGIN {printf "%.2f", t / a}')"
}

dir="$work/sqlite-$scale"
[ -f "$dir/main.db" ] || "$bin/kavlo-suite" create --sqlite "$dir" --scale "$scale" > /dev/null
compare sqlite "sqlite:$dir"
if psql -X -q -d postgres -c 'select 1' > /dev/null 2>&1; then
    # pg_virtualenv names no PGDATA; the server tells where its postmaster.pid is.
    PGDATA=${PGDATA:-$(psql -X -qAt -d postgres -c 'show data_directory')}
    db="kavlo_bench_$scale"
    if ! psql -X -qAt -d postgres -c "select 1 from pg_database where datname = '$db'" | grep -q 1; then
        psql -X -q -d postgres -c "create database $db" > /dev/null
        "$bin/kavlo-suite" create --postgres "postgresql:///$db" --scale "$scale" > /dev/null
    fi
    compare postgresql "postgresql:///$db"
fi
