#!/usr/bin/env bash
# Runs kavlo-host's batch mode (--pdf, --xlsx, --csv) with random arguments and targets, and
# checks that every run ends by itself (no hang past PER_RUN seconds) with a status of its own
# (0, 1 or 2, never a signal), and that no refused target was harmed: a file behind a link, a
# device, a FIFO, a folder, the database the run reads.
#   bench/fuzz/host.sh [RUNS] [SECONDS] [BIN_DIR] [PER_RUN]
#   (defaults: 200 runs, at most 600 s in all, build/bin, 60 s a run)
set -euo pipefail
runs=${1:-200}
budget=${2:-600}
bin=${3:-$(cd "$(dirname "$0")/../.." && pwd)/build/bin}
per_run=${4:-60}
bin=$(cd "$bin" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/xdg" HOME="$scratch/home"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME" "$scratch/out" "$scratch/private" "$scratch/dir"
"$bin/kavlo-suite" create --sqlite "$scratch/demo" --demo >/dev/null

# Targets a careless or hostile caller might name.
echo "only root may read this" >"$scratch/private/precious"
ln -s "$scratch/private/precious" "$scratch/out/link.pdf"
ln -s "$scratch/nothing" "$scratch/out/dangling.xlsx"
mkfifo "$scratch/out/fifo.csv"
echo "an old report" >"$scratch/out/old.pdf"
cp "$scratch/out/old.pdf" "$scratch/out/readonly.xlsx"
chmod 444 "$scratch/out/readonly.xlsx"
sum() { sha256sum "$scratch/private/precious" "$scratch/out/readonly.xlsx" "$scratch/demo/main.db"; }
before=$(sum)

targets=("$scratch/out/a.pdf" "$scratch/out/b.xlsx" "$scratch/out/c.csv" "$scratch/out/d.pdf"
         "$scratch/out/e.xlsx" "$scratch/out/f.csv" "$scratch/out/g.pdf" "$scratch/out/a.pdf"
         "./out/a.pdf" "$scratch/out/link.pdf" "$scratch/out/dangling.xlsx" "$scratch/out/fifo.csv"
         "$scratch/out/readonly.xlsx" "$scratch/dir" "$scratch/demo/main.db"
         "$scratch/demo/kavlo_fin.db" /dev/null /dev/full - "" "$scratch/none/x.pdf"
         "$scratch/out/$(printf 'n%.0s' {1..300}).pdf" "$scratch/out/é ç.csv")
values=(1 2 3 0 -1 1.5 99 2147483648 1e308 "" x " " "01/01/2026" "31/12/2026" "32/13/2026"
        "29/02/2027" "30/12/1899" "01/01/1800" "31/12/9999" "01/01/0001" "1/1/2026 25:00"
        "4,8" "4,x" ",,," "4
8" "$(printf '4,%.0s' {1..500})" "$(printf 'x%.0s' {1..3000})"
        "sqlite:$scratch/demo" "sqlite:/nonexistent" "postgresql://h/d?password=x" "odbc:"
        "$scratch/out/old.pdf" "$scratch/out/fifo.csv")
# The report's own entries come up more often than the session's.
options=(--empresa --empresa-local --inicio --fim --base --almoxarifado --tempo-limite
         --empresa --empresa-local --inicio --fim --base --almoxarifado --tempo-limite
         --language --company --user --location --reports --handle --module)
sound=(--empresa 1 --inicio 01/01/2026 --fim 31/12/2026 --base 31/12/2026 --almoxarifado 4,8)
flags=(--mostrar-saldo-zero --skip-dbsync --load-before-app)
outputs=(--pdf --xlsx --csv)

declare -A ended=([0]=0 [1]=0 [2]=0)
crashes=0
hangs=0
done_runs=0
start=$SECONDS
for ((i = 0; i < runs && SECONDS - start < budget; i++)); do
    args=(--location "sqlite:$scratch/demo")
    # At least one output: the batch mode, never the screen.
    for ((k = 1 + RANDOM % 3; k > 0; k--)); do
        args+=("${outputs[RANDOM % 3]}" "${targets[RANDOM % ${#targets[@]}]}")
    done
    # Half the runs start from a sound request, so that the later checks and the writing are
    # reached; the options after it replace its entries.
    ((RANDOM % 2 == 0)) && args+=("${sound[@]}")
    for ((k = RANDOM % 5; k > 0; k--)); do
        args+=("${options[RANDOM % ${#options[@]}]}" "${values[RANDOM % ${#values[@]}]}")
    done
    ((RANDOM % 4 == 0)) && args+=("${flags[RANDOM % ${#flags[@]}]}")
    set +e
    (cd "$scratch" && timeout -s KILL "$per_run" "$bin/kavlo-host" "${args[@]}" \
        </dev/null >/dev/null 2>&1)
    status=$?
    set -e
    done_runs=$((done_runs + 1))
    [ "$status" -le 2 ] && ended[$status]=$((ended[$status] + 1))
    if [ "$status" -eq 137 ]; then
        echo "hang: kavlo-host $(printf '%q ' "${args[@]}" | cut -c1-600)"
        hangs=$((hangs + 1))
    elif [ "$status" -gt 2 ]; then
        echo "status $status: kavlo-host $(printf '%q ' "${args[@]}" | cut -c1-600)"
        crashes=$((crashes + 1))
    fi
done

harmed=0
check() { "$@" || { echo "harmed: $*"; harmed=$((harmed + 1)); }; }
check test "$before" = "$(sum)"
check test -L "$scratch/out/link.pdf"
check test -L "$scratch/out/dangling.xlsx"
check test ! -e "$scratch/nothing"
check test -p "$scratch/out/fifo.csv"
check test -d "$scratch/dir"
check test -c /dev/full
check test -c /dev/null
# A temporary left behind would be a run that did not clean up after itself.
leftovers=$(find "$scratch/out" "$scratch/dir" "$scratch/demo" -name '.*.??????' | wc -l)
check test "$leftovers" -eq 0
echo "host fuzz: $done_runs runs in $((SECONDS - start)) s (status 0: ${ended[0]}," \
    "1: ${ended[1]}, 2: ${ended[2]}), $crashes crashes, $hangs hangs, $harmed harmed targets"
[ "$crashes" -eq 0 ] && [ "$hangs" -eq 0 ] && [ "$harmed" -eq 0 ]
