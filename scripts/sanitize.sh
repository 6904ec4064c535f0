#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the test suite's SQLite cases there. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVLO_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
export LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen KAVLO_SANITIZED=1
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
# kavlo-host started by the tests checks memory errors but not leaks: LeakSanitizer's own
# tracer crashed (SIGSEGV while stopping the threads) at the exit of a batch run writing the
# demo book's PDF, XLSX and CSV, with no leak reported. In-process tests still check leaks.
export KAVLO_HOST_ASAN_OPTIONS="abort_on_error=1:detect_leaks=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset KAVLO_TEST_PG
cd build-asan
ctest --output-on-failure -j2 "$@"
