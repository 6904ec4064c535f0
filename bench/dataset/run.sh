#!/usr/bin/env bash
# Balance sheet dataset benchmarks, on SQLite and (when PGHOST/PGUSER… reach a server where we
# may create databases) PostgreSQL, at the generator scales given (default 1 and 10):
#   - the statement as it was before each title's open amount was computed once per row
#     against the statement as it is, alternating, with the routine calls of each group;
#   - the module's median time per scale (growth from one scale to the next);
#   - kavlo-dataset's peak memory;
#   - then kavlo-dataset against the database's own shell running the same text, with the CPU
#     each side spends (cpu-versus-shell.sh, on the same books).
# Run from the repository after scripts/build.sh, at low priority on a shared machine:
#   nice bench/dataset/run.sh [RUNS] ["SCALES"] [WORK-DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
scales=${2:-"1 10"}
work=${3:-build/bench-dataset}
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
bin=build/bin
mkdir -p "$work"

measure() { # BACKEND SCALE LOCATION
    local backend=$1 scale=$2 location=$3
    echo "== $backend scale $scale"
    $bin/bench-dataset --compare --db "$location" --runs "$runs"
    $bin/bench-dataset --db "$location" --runs "$runs"
    /usr/bin/time -f "peak-memory kavlo-dataset $backend scale=$scale max_rss_kb=%M" \
        $bin/kavlo-dataset --db "$location" --empresa 1 --inicio 01/01/2026 --fim 31/12/2026 \
        --base 31/12/2026 2>&1 > /dev/null | tail -n 1
}

for scale in $scales; do
    dir="$work/sqlite-$scale"
    [ -f "$dir/main.db" ] || $bin/kavlo-suite create --sqlite "$dir" --scale "$scale" >/dev/null
    measure sqlite "$scale" "sqlite:$dir"
done
if psql -X -q -d postgres -c 'select 1' >/dev/null 2>&1; then
    for scale in $scales; do
        db="kavlo_bench_$scale"
        if ! psql -X -qAt -d postgres -c "select 1 from pg_database where datname = '$db'" | grep -q 1; then
            psql -X -q -d postgres -c "create database $db" >/dev/null
            $bin/kavlo-suite create --postgres "postgresql:///$db" --scale "$scale" >/dev/null
        fi
        measure postgresql "$scale" "postgresql:///$db"
    done
fi
bench/dataset/cpu-versus-shell.sh "$runs" "$scales" "$work"
