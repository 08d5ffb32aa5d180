# Shared steps of scripts/run and scripts/test: install what is missing, build.
# Sourced, not run.

VLAGOMER_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

VLAGOMER_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # the toolkit's own texts in Russian
    qt6-translations-l10n
    libjpeg62-turbo-dev libxcb1-dev
    libgtest-dev
    fonts-paratype fonts-liberation fonts-roboto
    # the protocol's face, and its PDF read back as a reader takes it
    fonts-dejavu-core poppler-utils
    locales
    # the window on a virtual X server with a window manager
    xvfb openbox xdotool x11-utils
    # what a screen reader is told, read as it reads it
    at-spi2-core dbus-bin dbus-daemon python3-pyatspi
    # the Debian package and its checks
    desktop-file-utils appstream dpkg-dev file lintian
    # fuzzing
    clang libclang-rt-14-dev
    # the record's CSV read back as a spreadsheet and Python read it
    libreoffice-calc-nogui python3
)

# The libFuzzer targets in fuzz/, each with its seed corpus in fuzz/corpus/TARGET.
VLAGOMER_FUZZ_TARGETS=(status_frame_fuzz grade_reply_fuzz number_text_fuzz cp1251_fuzz lbr_reader_fuzz record_journal_fuzz)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=() pkg
    for pkg in "${VLAGOMER_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ensure_locale ll_CC: that UTF-8 locale generated.
ensure_locale() {
    local name=$1
    locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8\$" && return 0
    grep -q "^$name.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null \
        || echo "$name.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
}

# A locale whose decimal separator is ',' proves that numbers never follow it.
ensure_comma_locale() {
    ensure_locale ru_RU
}

# build_tree DIR [cmake options...]
build_tree() {
    local dir=$1; shift
    cmake -S "$VLAGOMER_ROOT" -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

# The fuzz targets, built by clang in build-fuzz.
build_fuzz_tree() {
    local dir="$VLAGOMER_ROOT/build-fuzz"
    cmake -S "$VLAGOMER_ROOT/fuzz" -B "$dir" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

# Runs every fuzz target once over each input of its corpus.
run_fuzz_corpora() {
    local target corpus log
    for target in "${VLAGOMER_FUZZ_TARGETS[@]}"; do
        corpus="$VLAGOMER_ROOT/fuzz/corpus/$target"
        log="$VLAGOMER_ROOT/build-fuzz/$target.corpus.log"
        if ! "$VLAGOMER_ROOT/build-fuzz/$target" -runs=0 "$corpus" >"$log" 2>&1; then
            cat "$log"
            echo "$target fails on an input of its corpus" >&2
            return 1
        fi
        echo "$target: $(find "$corpus" -type f | wc -l) corpus inputs pass"
    done
}
