#!/usr/bin/env bash
# Checks the Debian packages end to end on this machine (as root, or with sudo): builds them,
# lintian must report no error, installs them with apt-get (which pulls their dependencies),
# runs the installed kavlo-suite and kavlo-host from PATH on a new demo database and compares
# the PDF's text with the golden one, checks the manual page and the SQLite extension, then
# purges them and checks that none of their files is left. The packages are purged on any exit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
packages=(kavlo-host kavlo-tools kavlo-balanco-module)
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
fail() {
    echo "package-check: $*" >&2
    exit 1
}
installed() {
    { dpkg-query -W -f='${db:Status-Status}\n' "$@" 2>/dev/null || true; } | grep -qv '^not-installed$'
}

# The purge at the end would remove what this script did not install.
if installed "${packages[@]}"; then
    fail "some of ${packages[*]} is installed already; remove it first"
fi

bash scripts/package.sh
debs=("$root"/build-deb/packages/*.deb)
[ ${#debs[@]} -eq ${#packages[@]} ] || fail "expected ${#packages[@]} packages: ${debs[*]}"

echo "== lintian"
timeout 600 lintian --fail-on error "${debs[@]}"

work=$(mktemp -d)
cleanup() {
    local status=$?
    if installed "${packages[@]}"; then
        timeout 300 $sudo dpkg --purge "${packages[@]}" >/dev/null || status=1
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

echo "== install"
timeout 600 $sudo env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${debs[@]}" >/dev/null
dpkg -L "${packages[@]}" | sort -u >"$work/files"

echo "== run from PATH"
# Nothing of the checkout: an empty folder, a clean home, the commands found in PATH.
mkdir -m 700 "$work/home" "$work/run"
cd "$work"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=offscreen
for command in kavlo-host kavlo-suite kavlo-sql kavlo-dataset kavlo-layout; do
    path=$(command -v "$command") || fail "$command is not in PATH"
    grep -qx "$path" "$work/files" || fail "$path does not come from the packages"
done
timeout 300 kavlo-suite create --sqlite "$work/demo" --demo
timeout 300 kavlo-host --location "sqlite:$work/demo" --pdf "$work/out.pdf" \
    --empresa 1 --inicio 01/01/2026 --fim 31/12/2026 --base 31/12/2026 --almoxarifado 4,8
# The golden text, but for the footer's user (the golden run logs in by name) and print time.
sed 's/kavlo_golden/KAVLO       /' "$root/tests/golden/expected/empresa1-oculta-saldo-zero.pdf.txt" \
    >"$work/expected.txt"
timeout 60 pdftotext -layout "$work/out.pdf" - |
    sed -E 's#(Emissão:[[:space:]]*)[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}#\1dd/mm/aaaa hh:mm#' |
    diff -u "$work/expected.txt" - || fail "the installed host's PDF is not the demo balance sheet"

echo "== manual pages, completions, SQLite extension"
for command in kavlo-host kavlo-suite kavlo-sql kavlo-dataset kavlo-layout; do
    timeout 60 man -w "$command" >/dev/null || fail "no manual page for $command"
    grep -qx "/usr/share/bash-completion/completions/$command" "$work/files" ||
        fail "no bash completion for $command"
done
timeout 60 man kavlo-host 2>/dev/null | grep -q -- '--location' || fail "man kavlo-host is empty"
extension=$(grep -x '.*/kavlo/sqlite/libkavlo_suite_sqlite\.so' "$work/files") ||
    fail "the SQLite extension is not installed"
value=$(timeout 60 sqlite3 "$work/demo/main.db" -cmd ".load ${extension%.so}" \
    -cmd "attach '$work/demo/kavlo_fin.db' as kavlo_fin" \
    "select kavlo_fin__pkg_titulo_receber__valor_aberto(1, '2026-12-31') is not null")
[ "$value" = 1 ] || fail "the SQLite extension does not answer: $value"

echo "== remove"
cd "$root"
timeout 300 $sudo dpkg --purge "${packages[@]}" >/dev/null
! installed "${packages[@]}" || fail "still installed after the purge"
left=0
while read -r file; do
    if [ -e "$file" ] && [ ! -d "$file" ]; then
        echo "left behind: $file" >&2
        left=1
    fi
done <"$work/files"
[ -z "$(find /usr/lib/*/kavlo -maxdepth 0 2>/dev/null)" ] || { echo "left behind: kavlo library folder" >&2; left=1; }
[ "$left" -eq 0 ] || fail "files left behind after the purge"
echo "package-check: ok"
