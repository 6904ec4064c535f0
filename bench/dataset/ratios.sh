#!/usr/bin/env bash
# The balance sheet's speed goals as ratios of CPU time measured side by side (alternating runs
# after a warm-up, medians), printed one per line:
#   floor SCALE    kavlo-dataset on SQLite against reading every row of the book's tables once in
#                  the sqlite3 shell (one "select sum(length(<last column>))" per table), at
#                  scales 30 and 100; goal <= 3.5
#   titles 2000000 kavlo-dataset's CPU seconds on the scale-100 book (a million receivables and
#                  a million payables); goal <= 6.5
#   postgresql 30  the statement against the statement at REV (default 151a478, the files of
#                  src/balance_sheet/core/sql there) in psql, the server's CPU; goal <= 0.8
#   books SCALE    with a fifth argument, a folder holding books of the same scales made by an
#                  earlier kavlo-suite (its own indexes): kavlo-dataset on this run's book
#                  against kavlo-dataset on that one, the same data read through other indexes
# SQLite's work runs in the process, so its CPU is the process's; PostgreSQL's is the server's,
# read from the postmaster's reaped-children times: give it a cluster of its own.
# Books are made once when missing: WORK/sqlite-SCALE and the database kavlo_bench_30 on the
# server the PG* variables name (skipped when none answers).
#   nice bench/dataset/ratios.sh [RUNS] [WORK-DIR] [REV] ["sqlite postgresql"] [EARLIER-WORK-DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
work=${2:-build/bench-dataset}
rev=${3:-151a478}
parts=${4:-"sqlite postgresql"}
earlier=${5:-}
bin=$PWD/build/bin
mkdir -p "$work"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
pairs=$(mktemp) # this run's own, so that two runs never mix their figures
trap 'rm -f "$pairs"' EXIT
args=(--empresa 1 --inicio 01/01/2026 --fim 31/12/2026 --base 31/12/2026)
schemas=(kavlo kavlo_fin kavlo_fis kavlo_mat kavlo_ven kavlo_ger)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
cpu_ms() { # COMMAND...: the CPU milliseconds (user + system) the command's process spent
    local TIMEFORMAT='%U %S' t
    t=$( { time "$@" > /dev/null 2>&1; } 2>&1 )
    awk '{print int(($1 + $2) * 1000)}' <<< "$t"
}
server_ms() { # the postmaster's own and reaped children's CPU, in ms
    awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15 + $16 + $17) * 1000 / hz)}' \
        "/proc/$(head -n 1 "$pgdata/postmaster.pid")/stat"
}
server_cpu_ms() { # COMMAND...: the server's CPU milliseconds for a client run
    local before
    before=$(server_ms)
    "$@" > /dev/null
    sleep 0.3 # the backend is reaped
    echo $(( $(server_ms) - before ))
}
# RUNS pairs of "a" and "b" alternating after one warm-up of each; prints "median_a median_b
# median_of_ratios". MEASURE is cpu_ms or server_cpu_ms; A and B are shell functions.
side_by_side() { # MEASURE A B
    local measure=$1 a=$2 b=$3 i ta tb
    "$a" > /dev/null; "$b" > /dev/null
    for i in $(seq 1 "$runs"); do
        if (( i % 2 )); then ta=$($measure "$a"); tb=$($measure "$b")
        else tb=$($measure "$b"); ta=$($measure "$a"); fi
        echo "$ta $tb"
    done > "$pairs"
    echo "$(cut -d' ' -f1 "$pairs" | median) $(cut -d' ' -f2 "$pairs" | median)" \
        "$(awk '$2 > 0 {printf "%.3f\n", $1 / $2}' "$pairs" | median)"
}

sqlite_shell() { # DIR [SQLITE3 ARGS...]: the shell over a book, cache and maps as the module's
    local dir=$1 shell=(-cmd ".load $bin/libkavlo_suite_sqlite") s
    shift
    for s in "${schemas[@]}"; do
        shell+=(-cmd "attach '$dir/$s.db' as $s" -cmd "PRAGMA $s.cache_size=-65536"
                -cmd "PRAGMA $s.mmap_size=68719476736")
    done
    sqlite3 "${shell[@]}" "$@" "$dir/main.db"
}
floor_sql() { # DIR: one "select sum(length(<last column>))" per table of the book
    local dir=$1 s table column
    for s in "${schemas[@]}"; do
        for table in $(sqlite3 "$dir/$s.db" \
            "select name from sqlite_schema where type = 'table' and name not like 'sqlite%'"); do
            column=$(sqlite3 "$dir/$s.db" \
                "select name from pragma_table_info('$table') order by cid desc limit 1")
            echo "select sum(length(\"$column\")) from $s.\"$table\";"
        done
    done
}

[[ " $parts " == *" sqlite "* ]] && scales=(30 100) || scales=()
for scale in "${scales[@]}"; do
    dir="$work/sqlite-$scale"
    if [ ! -f "$dir/main.db" ]; then
        rm -rf "$dir.tmp"
        $bin/kavlo-suite create --sqlite "$dir.tmp" --scale "$scale" > /dev/null
        mv "$dir.tmp" "$dir"
    fi
    floor_sql "$dir" > "$work/floor-$scale.sql"
    tool() { $bin/kavlo-dataset --db "sqlite:$dir" "${args[@]}"; }
    floor() { sqlite_shell "$dir" < "$work/floor-$scale.sql"; }
    read -r tool_ms floor_ms ratio < <(side_by_side cpu_ms tool floor)
    echo "floor $scale kavlo-dataset_cpu_ms=$tool_ms shell_read_cpu_ms=$floor_ms ratio=$ratio" \
         "(goal <= 3.5)"
    titles_ms=$tool_ms
    if [ -n "$earlier" ]; then
        tool_earlier() { $bin/kavlo-dataset --db "sqlite:$earlier/sqlite-$scale" "${args[@]}"; }
        read -r tool_ms earlier_ms ratio < <(side_by_side cpu_ms tool tool_earlier)
        echo "books $scale kavlo-dataset_cpu_ms=$tool_ms on_earlier_book_cpu_ms=$earlier_ms" \
             "ratio=$ratio"
    fi
    if [ "$scale" = 100 ]; then
        echo "titles 2000000 kavlo-dataset_cpu_s=$(awk -v m="$titles_ms" 'BEGIN {printf "%.2f", m / 1000}')" \
             "(goal <= 6.5)"
    fi
done

if [[ " $parts " == *" postgresql "* ]] && psql -X -q -d postgres -c 'select 1' > /dev/null 2>&1
then
    pgdata=${PGDATA:-$(psql -X -qAt -d postgres -c 'show data_directory')}
    db=kavlo_bench_30
    if ! psql -X -qAt -d postgres -c "select 1 from pg_database where datname = '$db'" | grep -q 1
    then
        psql -X -q -d postgres -c "create database $db" > /dev/null
        $bin/kavlo-suite create --postgres "postgresql:///$db" --scale 30 > /dev/null
    fi
    before=$(mktemp -d)
    git archive "$rev" src/balance_sheet/core/sql | tar -x -C "$before"
    $bin/bench-dataset --literal-sql postgresql --folder "$before/src/balance_sheet/core/sql" \
        > "$work/postgresql-$rev.sql"
    $bin/bench-dataset --literal-sql postgresql > "$work/postgresql-now.sql"
    rm -rf "$before"
    now() { psql -X -q -A -F, -d "$db" -f "$work/postgresql-now.sql"; }
    then_() { psql -X -q -A -F, -d "$db" -f "$work/postgresql-$rev.sql"; }
    cmp -s <(now) <(then_) && same=yes || same=NO
    read -r now_ms then_ms ratio < <(side_by_side server_cpu_ms now then_)
    echo "postgresql 30 statement_server_cpu_ms=$now_ms at_${rev}_server_cpu_ms=$then_ms" \
         "ratio=$ratio rows_identical=$same (goal <= 0.8)"
fi
