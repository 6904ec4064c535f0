#!/usr/bin/env bash
# Builds the Debian packages into build-deb/packages/ with CPack: kavlo-balanco-module (the
# module), kavlo-host (the reference host, kavlo-suite and its SQLite extension) and kavlo-tools
# (kavlo-sql, kavlo-dataset, kavlo-layout). KAVLO_JOBS sets the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
# Debian's hardening on the link: read-only relocations, bound at load.
ld="-Wl,-z,relro -Wl,-z,now"
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DKAVLO_COMMAND_DOCS=ON "-DCMAKE_EXE_LINKER_FLAGS=$ld" "-DCMAKE_SHARED_LINKER_FLAGS=$ld" \
    "-DCMAKE_MODULE_LINKER_FLAGS=$ld" >/dev/null
cmake --build build-deb -j"${KAVLO_JOBS:-$(nproc)}" --target package-files
rm -rf build-deb/packages
(cd build-deb && cpack -G DEB >/dev/null)
ls -1 "$root"/build-deb/packages/*.deb
