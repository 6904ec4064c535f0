#!/usr/bin/env bash
# Sets everything up and runs the whole test suite. PostgreSQL cases run against the server
# named by KAVLO_TEST_PG; without one, a throwaway PostgreSQL 15 cluster is started for the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# A UTF-8 locale for the throwaway cluster and the tests, whatever the caller's.
export LANG=C.UTF-8
if [ -z "${KAVLO_TEST_PG:-}" ] && [ -z "${KAVLO_NO_PG:-}" ]; then
    bash scripts/install-deps.sh
    unset PGHOST PGPORT PGUSER PGPASSWORD PGDATABASE
    exec pg_virtualenv -t -v 15 env KAVLO_TEST_PG=postgresql: bash "$0" "$@"
fi

bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd build
ctest --output-on-failure -j2 "$@"
