#!/bin/bash
# Builds the Debian package from a built tree and checks it: exactly the
# programs, their manual pages, the menu entry, the icons, the AppStream data,
# the copyright and the changelog; lintian finding no error or warning; the
# menu entry and the AppStream data valid; dependencies taken from the linked
# libraries; each program telling the package's version.
# Usage: check_package.sh BUILD_DIR APP_ID PROGRAM...
set -euo pipefail

build=$1
id=$2
shift 2
programs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
shopt -s nullglob
debs=("$work"/out/vlagomer_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one vlagomer_*.deb, found: ${debs[*]:-none}"
deb=${debs[0]}
echo "built $(basename "$deb")"

expected="$(printf './usr/bin/%s\n' "${programs[@]}")
$(printf './usr/share/man/man1/%s.1.gz\n' "${programs[@]}")
./usr/share/man/ru/man1/vlagomer.1.gz
./usr/share/man/ru/man1/vlagomer-cli.1.gz
./usr/share/doc/vlagomer/changelog.gz
./usr/share/doc/vlagomer/copyright
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/metainfo/$id.metainfo.xml"
expected=$(sort <<<"$expected")
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail "the package holds:
$files
expected:
$expected"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
packages=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo qt6-qpa-plugins fonts-dejavu-core; do
    grep -qxF "$package" <<<"$packages" || fail "Depends lacks $package"
done

# Errors and warnings only: the informational tags are about the build's
# compiler flags, which the one who builds chooses.
lintian --no-cfg --fail-on none "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian could not check the package"; }
grep -E '^[EW]: ' "$work/lintian.log" >&2 && fail "lintian finds the faults above"

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
file "$root/usr/share/icons/hicolor/32x32/apps/$id.png" | grep -q '32 x 32' || fail "the 32 px icon is not 32 x 32"
file "$root/usr/share/icons/hicolor/128x128/apps/$id.png" | grep -q '128 x 128' || fail "the large icon is not 128 x 128"
for program in "${programs[@]}"; do
    file "$root/usr/bin/$program" | grep -q 'ELF.*, stripped' || fail "$program is not a stripped executable"
done
for program in "${programs[@]}"; do
    [ "$program" = vlagomer ] && continue
    "$root/usr/bin/$program" --help >/dev/null || fail "the packaged $program does not run"
done
version=$(dpkg-deb -f "$deb" Version)
for program in "${programs[@]}"; do
    answer=$("$root/usr/bin/$program" --version) || fail "$program --version failed"
    [ "$answer" = "$program $version" ] || fail "$program --version says '$answer', the package is $version"
done
# Each option a program's help names is in its manual page: the help of an
# English user against the English page, a Russian user's against the Russian
# one (vlagomer-cli speaks the user's language; the window's help is the same
# in both).
as_user() {
    local lang=$1
    shift
    env -u LC_ALL -u LC_MESSAGES LANG="$lang" "$@"
}
helps() {
    local program=$root/usr/bin/$1 lang=$2
    as_user "$lang" "$program" --help
    [ "$1" = vlagomer-cli ] || return 0
    local command
    for command in $(as_user "$lang" "$program" --help | sed -n 's/^  \([a-z]\+\) .*/\1/p'); do
        as_user "$lang" "$program" "$command" --help
    done
}
for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/ru/man1/*.1.gz; do
    program=$(basename "$page" .1.gz)
    lang=en_US.UTF-8
    [[ $page == */man/ru/* ]] && lang=ru_RU.UTF-8
    text=$(zcat "$page" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
    for option in $(helps "$program" "$lang" | grep -oE '(^|[ [])--?[a-z][a-z-]*' | sed 's/^[ []//' | sort -u); do
        grep -qF -- "$option" <<<"$text" || fail "${page#"$root"} does not tell of $option"
    done
done
# What the menu entry starts: the window comes up and stays until it is ended.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")" \
    >"$work/window.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/window.log" >&2; fail "the packaged window did not start (status $status)"; }
echo "package checked"
