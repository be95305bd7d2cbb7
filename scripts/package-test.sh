#!/usr/bin/env bash
# Checks the Debian package the way a user meets it:
#
#   scripts/package-test.sh BUILD PACKAGE_DIR
#
# 1. the field's validators on the built package: lintian (no error, no warning), appstreamcli
#    (pedantic level clean) on its metainfo, desktop-file-validate on its desktop entry;
# 2. `apt-get install ./<deb>`, the files where udev and the desktop read them, then the installed
#    programs from the PATH (BUILD/tests/e2e_installed_program: the window on Xvfb with the
#    simulated keyboard, Apply, the user's data folder; qxkb --help, status, check);
# 3. `apt-get purge` and no file of the package left.
# Installs as root (through sudo otherwise). A machine that already has the package installed is
# refused: the test would not leave it as it found it. The package is purged on every way out.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD PACKAGE_DIR}")
packages=$(realpath "${2:?usage: $0 BUILD PACKAGE_DIR}")
source=$(realpath "$(dirname "$0")/..")
name=qxkeyboarddriver
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

fail() {
    echo "package-test: $*" >&2
    exit 1
}

debs=("$packages"/${name}_*.deb)
[ -f "${debs[0]}" ] || fail "no ${name}_*.deb in $packages (make package)"
deb=${debs[0]}
echo "== $(basename "$deb"): $(dpkg-deb -f "$deb" Installed-Size) KiB installed"

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb" ||
    fail "lintian found errors or warnings"

echo "== appstreamcli, desktop-file-validate"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
metainfo=("$unpacked"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "the package has no AppStream metainfo"
report=$(LC_ALL=C.UTF-8 appstreamcli validate --no-net --pedantic "${metainfo[0]}") ||
    fail "appstreamcli: $report"
echo "$report"
if grep -q '^[EWIP]: ' <<<"$report"; then fail "appstreamcli has remarks"; fi
for entry in "$unpacked"/usr/share/applications/*.desktop; do
    remarks=$(desktop-file-validate "$entry" 2>&1) || true
    [ -z "$remarks" ] || fail "desktop-file-validate: $remarks"
done

if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed"; then
    fail "$name is already installed here; purge it first (apt-get purge $name)"
fi

purge() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -q "$name" >/dev/null || true
}
trap 'purge; rm -rf "$unpacked"' EXIT

echo "== apt-get install ./$(basename "$deb")"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$deb"
mapfile -t shipped < <(dpkg-query -L "$name")

echo "== installed files"
for link in QXKeyboardDriver qxkb; do
    [ "$(command -v "$link")" = "/usr/bin/$link" ] || fail "$link on the PATH is $(command -v "$link"), not /usr/bin/$link"
    [ "$(readlink -f "/usr/bin/$link")" = "/usr/lib/qxkeyboard/$link" ] ||
        fail "/usr/bin/$link does not lead to /usr/lib/qxkeyboard/$link"
done
# udev reads its rules from /usr/lib/udev/rules.d (and /etc/udev/rules.d).
cmp "$source/packaging/70-qxkeyboard.rules" /usr/lib/udev/rules.d/70-qxkeyboard.rules ||
    fail "the udev rule is not where udev reads it"
for icon in 48x48/apps/$name.png 128x128/apps/$name.png 256x256/apps/$name.png scalable/apps/$name.svg; do
    [ -f "/usr/share/icons/hicolor/$icon" ] || fail "no icon /usr/share/icons/hicolor/$icon"
done
[ -f /usr/share/applications/org.qxkeyboard.qxkeyboarddriver.desktop ] || fail "no desktop entry"
# The desktop entry is D-Bus activatable: the bus starts the program under the entry's name.
service=/usr/share/dbus-1/services/org.qxkeyboard.qxkeyboarddriver.service
grep -qx 'Exec=/usr/bin/QXKeyboardDriver' "$service" || fail "$service does not start /usr/bin/QXKeyboardDriver"
[ -f /usr/share/dbus-1/interfaces/org.qxkeyboard.qxkeyboarddriver.Keyboard1.xml ] ||
    fail "no introspection of the session-bus interface"
for page in QXKeyboardDriver qxkb; do
    [ -f "/usr/share/man/man1/$page.1.gz" ] || fail "no manual page $page(1)"
done
[ -f /usr/share/bash-completion/completions/qxkb ] || fail "no bash completion for qxkb"
[ -f /usr/share/zsh/vendor-completions/_qxkb ] || fail "no zsh completion for qxkb"

echo "== the installed programs from the PATH"
"$build/tests/e2e_installed_program/e2e_installed_program"

echo "== apt-get purge $name"
purge
trap 'rm -rf "$unpacked"' EXIT
left=()
for path in "${shipped[@]}"; do
    # Folders the package shares with others (/usr, /usr/share/icons/...) stay.
    if [ -e "$path" ] && ! [ -d "$path" ]; then left+=("$path"); fi
done
[ -e /usr/lib/qxkeyboard ] && left+=(/usr/lib/qxkeyboard)
((${#left[@]} == 0)) || fail "left behind after purge: ${left[*]}"
echo "== package-test passed"
