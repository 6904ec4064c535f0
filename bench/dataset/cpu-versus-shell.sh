#!/usr/bin/env bash
# kavlo-dataset against the database's own shell running the same text, as whole processes
# writing CSV, alternating, with the CPU each spends besides the wall time: on a shared machine
# the wall clock measures the neighbours, CPU time measures the work.
#   SQLite: the process's own CPU time (the database runs inside it).
#   PostgreSQL: the server's CPU time for the run, read from the postmaster's reaped-children
#   times (a backend is reaped when its client leaves), so the cluster must run nothing else:
#   give it a private cluster (PGDATA names its data folder).
# Books must exist already (run.sh makes them): SQLite in WORK/sqlite-SCALE, PostgreSQL in the
# databases kavlo_bench_SCALE.
#   bench/dataset/cpu-versus-shell.sh [RUNS] ["SCALES"] [WORK-DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
scales=${2:-"1 10 30 100"}
work=${3:-build/bench-dataset}
mkdir -p "$work"
bin=$PWD/build/bin
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
args=(--empresa 1 --inicio 01/01/2026 --fim 31/12/2026 --base 31/12/2026)
$bin/bench-dataset --literal-sql sqlite > "$work/sqlite.sql"
$bin/bench-dataset --literal-sql postgresql > "$work/postgresql.sql"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Cache and whole files mapped, as the module's connections have them.
sqlite_shell() { # DIR
    local dir=$1 args=(-csv -cmd ".load $bin/libkavlo_suite_sqlite")
    for s in kavlo kavlo_fin kavlo_fis kavlo_mat kavlo_ven kavlo_ger; do
        args+=(-cmd "attach '$dir/$s.db' as $s" -cmd "PRAGMA $s.cache_size=-65536"
               -cmd "PRAGMA $s.mmap_size=68719476736")
    done
    sqlite3 "${args[@]}" "$dir/main.db" < "$work/sqlite.sql" > /dev/null
}
postgres_shell() { # DATABASE
    psql -X -q -A -F, -d "$1" -f "$work/postgresql.sql" > /dev/null
}
server_cpu_ms() { # user, system and reaped children's times of the postmaster, in ms
    [ -n "${PGDATA:-}" ] || { echo 0; return; }
    awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15 + $16 + $17) * 1000 / hz)}' \
        "/proc/$(head -n 1 "$PGDATA/postmaster.pid")/stat"
}
timed() { # LABEL COMMAND...: one line "LABEL wall_ms cpu_ms server_cpu_ms"
    local label=$1
    shift
    local t0 c0 t1 c1
    t0=$(date +%s%N); c0=$(server_cpu_ms)
    ( TIMEFORMAT='%U %S'; time "$@" > /dev/null ) 2> "$work/time.txt"
    sleep 0.3 # the backend is reaped
    t1=$(date +%s%N); c1=$(server_cpu_ms)
    echo "$label $(( (t1 - t0) / 1000000 - 300 )) \
$(awk '{print int(($1 + $2) * 1000)}' "$work/time.txt" | tail -n 1) $(( c1 - c0 ))"
}
compare() { # BACKEND SCALE TOOL-COMMAND... -- SHELL-COMMAND...
    local backend=$1 scale=$2 tool=() shell=()
    shift 2
    while [ "$1" != -- ]; do tool+=("$1"); shift; done
    shift
    shell=("$@")
    "${tool[@]}" > /dev/null; "${shell[@]}" > /dev/null # warm the caches
    for _ in $(seq 1 "$runs"); do
        timed tool "${tool[@]}"; timed shell "${shell[@]}"
    done > "$work/runs.txt"
    local column=3
    [ "$backend" = postgresql ] && column=4 # the work is the server's
    for side in tool shell; do
        printf '%s %s %s wall_ms=%s cpu_ms=%s\n' "$backend" "$scale" "$side" \
            "$(awk -v s=$side '$1 == s {print $2}' "$work/runs.txt" | median)" \
            "$(awk -v s=$side -v c=$column '$1 == s {print $c}' "$work/runs.txt" | median)"
    done
    # A virtual machine's CPU time follows its host's load from one minute to the next: each
    # pair's ratio, its two runs side by side, moves less than the two medians; the two
    # minimums are each side's cost with the least disturbance.
    awk -v c=$column '$1 == "tool" {t = $c} $1 == "shell" && $c > 0 {print t / $c}' \
        "$work/runs.txt" | median | xargs printf '%s %s cpu ratio: median of pairs %.3f' \
        "$backend" "$scale"
    awk -v c=$column '$1 == "tool" && (!t || $c < t) {t = $c}
        $1 == "shell" && (!s || $c < s) {s = $c}
        END {printf ", minimum against minimum %.3f (%d / %d ms)\n", t / s, t, s}' \
        "$work/runs.txt"
}
for scale in $scales; do
    dir="$work/sqlite-$scale"
    [ -f "$dir/main.db" ] && compare sqlite "$scale" $bin/kavlo-dataset --db "sqlite:$dir" \
        "${args[@]}" -- sqlite_shell "$dir"
done
if psql -X -q -d postgres -c 'select 1' >/dev/null 2>&1; then
    for scale in $scales; do
        db="kavlo_bench_$scale"
        psql -X -qAt -d postgres -c "select 1 from pg_database where datname = '$db'" |
            grep -q 1 || continue
        compare postgresql "$scale" $bin/kavlo-dataset --db "postgresql:///$db" "${args[@]}" \
            -- postgres_shell "$db"
    done
fi
