# Shared steps of the Windows build: MinGW-w64, Qt for Windows built from
# Debian's own source, our programs against it, Wine to run them. Sourced
# after setup.sh, not run.

VLAGOMER_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix
    # Debian's Qt host tools (moc, rcc, uic) build Qt for Windows and our programs
    qt6-base-dev-tools
    # the unpacking of Debian's source package
    dpkg-dev
    # GoogleTest's source, built for Windows with the tests
    googletest
    # the installer and the zip
    nsis zip
    # running and testing what was built
    wine wine64 socat
)

# Built once per machine, outside the tree: a fresh clone reuses it.
VLAGOMER_WINDOWS_CACHE=${VLAGOMER_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vlagomer-windows}
VLAGOMER_QT_VERSION=6.4.2
VLAGOMER_MINGW_TOOLCHAIN="$VLAGOMER_ROOT/packaging/windows/mingw-w64-x86_64.cmake"

ensure_windows_packages() {
    ensure_packages "${VLAGOMER_WINDOWS_PACKAGES[@]}"
    # Wine decodes a program's command line in the locale it runs under: an
    # English user's non-ASCII paths pass only if that locale exists.
    ensure_locale en_US
}

# Debian's qt6-base source, fetched through an apt configuration of our own
# (a deb-src entry for the release this machine runs), never the system's.
qt_source_dir() {
    local src="$VLAGOMER_WINDOWS_CACHE/source"
    local unpacked
    unpacked=$(find "$src" -maxdepth 1 -type d -name "qtbase-*" -o -maxdepth 1 -type d -name "qt6-base-*" 2>/dev/null | head -n 1)
    if [ -n "$unpacked" ] && [ -f "$unpacked/.fetched" ]; then
        echo "$unpacked"
        return 0
    fi
    local apt="$VLAGOMER_WINDOWS_CACHE/apt" codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$src"
    echo "deb-src http://deb.debian.org/debian $codename main" >"$apt/sources.list"
    local options=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                   -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt" -o APT::Sandbox::User=root -qq)
    apt-get "${options[@]}" update >&2 || return 1
    rm -rf "${src:?}"/*
    (cd "$src" && apt-get "${options[@]}" source qt6-base >&2) || return 1
    unpacked=$(find "$src" -maxdepth 1 -mindepth 1 -type d | head -n 1)
    case "$unpacked" in
        */qt6-base-"$VLAGOMER_QT_VERSION"*) ;;
        *) echo "Debian's qt6-base source is not $VLAGOMER_QT_VERSION: ${unpacked:-nothing unpacked}" >&2; return 1 ;;
    esac
    touch "$unpacked/.fetched"
    echo "$unpacked"
}

# qt_for_windows core|widgets: the prefix of Qt built for Windows, built
# first if the cache lacks it. "core" is QtCore alone (what the command-line
# program and the tests need); "widgets" adds QtGui, QtWidgets, the windows
# platform plugin and the styles.
qt_for_windows() {
    local variant=$1
    local prefix="$VLAGOMER_WINDOWS_CACHE/qt-$VLAGOMER_QT_VERSION-mingw-$variant"
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        return 0
    fi
    local source build started
    source=$(qt_source_dir) || return 1
    build="$VLAGOMER_WINDOWS_CACHE/build-qt-$variant"
    rm -rf "$prefix" "$build"
    mkdir -p "$build"
    local features=(-no-feature-sql -no-feature-network -no-feature-testlib -no-feature-printsupport
                    -no-feature-concurrent -no-feature-xml)
    if [ "$variant" = core ]; then
        features+=(-no-gui -no-widgets)
    else
        # Debian's tarball lacks the Wintab headers the tablet support needs.
        features+=(-no-feature-tabletevent)
    fi
    started=$(date +%s)
    echo "Building Qt $VLAGOMER_QT_VERSION for Windows ($variant) into $prefix: tens of minutes, once." >&2
    (cd "$build" && "$source/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ \
        -device-option CROSS_COMPILE=x86_64-w64-mingw32- -qt-host-path /usr \
        -no-opengl -no-dbus -no-icu -nomake examples -nomake tests "${features[@]}" \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$VLAGOMER_MINGW_TOOLCHAIN" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$build/configure.log" 2>&1) \
        || { tail -n 40 "$build/configure.log" >&2; return 1; }
    cmake --build "$build" --parallel "$(nproc)" >"$build/build.log" 2>&1 \
        || { grep -B2 -A12 -m3 'FAILED\|error:' "$build/build.log" >&2; return 1; }
    cmake --install "$build" >"$build/install.log" 2>&1 || { tail -n 20 "$build/install.log" >&2; return 1; }
    echo "$(( $(date +%s) - started ))" >"$prefix/.build-seconds"
    touch "$prefix/.complete"
    rm -rf "$build"
    echo "Qt for Windows ($variant) built in $(cat "$prefix/.build-seconds") s." >&2
    echo "$prefix"
}

# windows_build_tree DIR QT_PREFIX: our programs (and the tests that run
# under Wine) built for Windows against that Qt.
windows_build_tree() {
    local dir=$1 qt=$2
    cmake -S "$VLAGOMER_ROOT" -B "$dir" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$VLAGOMER_MINGW_TOOLCHAIN" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

# The folders Windows programs find their DLLs in when run from the build
# tree: Qt's and MinGW's runtime.
windows_dll_path() {
    local qt=$1 runtime pthread
    runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    pthread=$(dirname "$(readlink -f "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
    echo "$qt/bin;$runtime;$pthread"
}

# start_wine PREFIX [null|x11]: a Wine prefix of our own, its server started
# without a controlling terminal (else it takes the terminal of the first
# program as its own and dumps its object table when that hangs up), and no
# COM name left that leads to this machine's own serial ports (COM1 is its
# console here). Wine's device manager links them at each start of the
# server, so they go after it. With "null", programs have no display at all:
# a Qt program's start would otherwise wait 10 s for Wine's desktop, which
# cannot come up without one.
start_wine() {
    export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    local graphics=${2:-x11}
    mkdir -p "$WINEPREFIX"
    setsid wineserver -f -p </dev/null >/dev/null 2>&1 &
    wineboot --init </dev/null >/dev/null 2>&1
    if [ "$(wine reg query 'HKCU\Software\Wine\Drivers' /v Graphics 2>/dev/null | tr -d '\r' | awk '/Graphics/ {print $3}')" != "$graphics" ]; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$graphics" /f </dev/null >/dev/null 2>&1
        # Taken at the desktop's start: the server starts afresh.
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        setsid wineserver -f -p </dev/null >/dev/null 2>&1 &
    fi
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    rm -f "$WINEPREFIX"/dosdevices/com*
}

stop_wine() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
}

# The cases of the command-line program's tests that mean the same on
# Windows: not those of Linux's own device names, locks, terminals and pipes.
# An upload cut by an unplug passes on its own, but after the stage's other
# programs Wine's server writes its object table into the program's standard
# error when the line hangs up; the upload cut by a changed access code
# (CutUpload) at times meets a failed write under Wine before its first row.
VLAGOMER_WINDOWS_CLI_CASES='CliWatch.WritesACsvRowEveryPollAndEndsAfterTheSecondsGiven:CliWatch.CsvToStandardOutputReplacesThePlainLines:CliWatch.CtrlCEndsItWell:CliWatch.AShortRunWithoutAnyReplyFails:CliWatch.AnAdapterUnpluggedEndsItWithOneLine:CliWatch.SummaryGivesTheFiguresOfThePrintedReadings:Options/CliWatchOutput.CarriesTheTimesAndTheDialectAskedFor/utc_by_default:Options/CliWatchOutput.CarriesTheTimesAndTheDialectAskedFor/rfc4180_to_a_file:Commands/SilentInstrument.*:CliRead.WritesTheTableAsTheWindowSavesIt:CliRead.AnEmptyTableWritesNothing:CliRead.TheNullDeviceTakesTheTable:CliWrite.*:CliUsage.*:Locales/CliLanguage.*:Names/NonAnsiPaths.*:Upload/CutWrite.*-Upload/CutWrite.EndsWithTheReasonAndTheRowsSent/Unplugged'

# The protocol's cases that mean the same on Windows: not those counting the
# protocols from 001 (the Wine prefix keeps its count) nor those telling a
# reason in the C library's words.
VLAGOMER_WINDOWS_REPORT_CASES='CliReportTest.WritesThePdfToStandardOutput:Records/RefusedReportTest.NamesTheFileAndWritesNothing/not_a_journal:Records/RefusedReportTest.NamesTheFileAndWritesNothing/no_reading:Records/RefusedReportTest.NamesTheFileAndWritesNothing/more_readings_than_samples'

# Qt for Windows for the tests, built meanwhile at the lowest priority when
# the cache lacks it: the CPU the Linux tests leave idle while they wait on
# the line builds it. run_windows_tests waits for it.
start_windows_qt_build() {
    ensure_windows_packages
    windows_qt_ready && return 0
    mkdir -p "$VLAGOMER_WINDOWS_CACHE"
    (nice -n 19 bash -c "source '$VLAGOMER_ROOT/scripts/lib/setup.sh'; source '$VLAGOMER_ROOT/scripts/lib/windows.sh'; qt_for_windows core" \
        >/dev/null 2>"$VLAGOMER_WINDOWS_CACHE/qt-core-build.log") &
    VLAGOMER_WINDOWS_QT_JOB=$!
}

windows_qt_ready() {
    local variant
    for variant in widgets core; do
        [ -f "$VLAGOMER_WINDOWS_CACHE/qt-$VLAGOMER_QT_VERSION-mingw-$variant/.complete" ] && return 0
    done
    return 1
}

# The virtual X server the window runs on under Wine.
VLAGOMER_WINDOWS_DISPLAY=${VLAGOMER_WINDOWS_DISPLAY:-:97}

# answer_box_under_wine WINDOWS_BUILD STATUS ARGUMENTS...: vlagomer.exe
# answers its command line in a message box on the display, which a click on
# its one button, centred at its foot, closes; the program must then end with
# STATUS.
answer_box_under_wine() {
    local dir=$1 expected=$2 program box status
    shift 2
    (cd "$dir/app" && exec "$dir/wine-run" vlagomer.exe "$@" >/dev/null 2>&1) &
    program=$!
    box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Влагомер$' 2>/dev/null | head -n 1) || true
    [ -n "$box" ] && import -window root "$dir/answer-box-$expected.png" 2>/dev/null
    if [ -n "$box" ]; then
        local X Y WIDTH HEIGHT SCREEN WINDOW
        eval "$(xdotool getwindowgeometry --shell "$box")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) click 1
    fi
    # No box: it must not wait for one.
    timeout 20 tail --pid="$program" -f /dev/null || kill "$program" 2>/dev/null
    wait "$program"
    status=$?
    if [ -z "$box" ] || [ "$status" != "$expected" ]; then
        echo "vlagomer.exe $*: ${box:+a box, }status $status, not a box and $expected" >&2
        return 1
    fi
    echo "vlagomer.exe $*: a message box, status $status"
}

# run_window_under_wine WINDOWS_BUILD LINUX_BUILD: the window on a virtual
# X server (Wine's own display driver on it), the port it remembers being
# COM8 with the simulator behind it; a click on "Открыть порт" must bring the
# simulator's polls, answered. A picture of the screen is left beside. First
# its answers to --help and to an unknown option, in message boxes.
run_window_under_wine() {
    local dir=$1 linux_build=$2 display=$VLAGOMER_WINDOWS_DISPLAY log="$1/window-under-wine.log" xvfb simulator app window answered=0 boxes=0
    Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    local DISPLAY=$display
    export DISPLAY
    start_wine "$VLAGOMER_WINDOWS_CACHE/wine-window" x11
    answer_box_under_wine "$dir" 0 --help || boxes=1
    answer_box_under_wine "$dir" 2 --frobnicate || boxes=1
    local settings="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/vlagomer"
    mkdir -p "$settings"
    printf '[port]\nlast=COM8\n' >"$settings/vlagomer.conf"
    local simulator_out
    exec {simulator_out}< <(exec "$linux_build/sim/vlagomer-sim" --steady --verbose --link "$WINEPREFIX/dosdevices/com8" 2>"$log")
    simulator=$!
    read -r -t 10 _ <&"$simulator_out" || true
    (cd "$dir/app" && exec "$dir/wine-run" vlagomer.exe >/dev/null 2>&1) &
    app=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Влагомер' 2>/dev/null | head -n 1) || true
    if [ -n "$window" ]; then
        sleep 2
        # "Открыть порт", by its place in the window.
        xdotool mousemove --window "$window" 1000 500 click 1
        sleep 4
        answered=$(grep -c ' ms ->' "$log" || true)
        import -window root "$dir/window-under-wine.png" 2>/dev/null || true
    fi
    kill "$app" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    kill "$simulator" "$xvfb" 2>/dev/null || true
    wait "$simulator" "$xvfb" 2>/dev/null || true
    rm -f "$WINEPREFIX"/dosdevices/com*
    if [ "$answered" -lt 4 ]; then
        echo "vlagomer.exe under Wine: ${answered} answered polls in 4 s (window ${window:-not shown}); see $log" >&2
        return 1
    fi
    [ "$boxes" = 0 ] || return 1
    echo "vlagomer.exe under Wine: $answered polls answered in 4 s; the screen is in $dir/window-under-wine.png"
}

# check_program_descriptions WINDOWS_BUILD: what Windows reads from each
# program's resources (version strings, icon sizes, manifest), through the
# system's own calls.
check_program_descriptions() {
    local dir=$1 program description failed=0 version expected
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
    x86_64-w64-mingw32-gcc-posix -municode -O2 -Wall -o "$dir/program_description.exe" \
        "$VLAGOMER_ROOT/packaging/windows/tests/program_description.c" -lversion || return 1
    for program in app/vlagomer.exe cli/vlagomer-cli.exe; do
        [ -f "$dir/$program" ] || continue
        description=$(wine "$dir/program_description.exe" "$dir/$program" | tr -d '\r')
        for expected in "ProductName=Влагомер" "FileVersion=$version" "ProductVersion=$version" \
                        "CompanyName=Vlagomer developers" "LegalCopyright=© 2026 Vlagomer developers" \
                        "OriginalFilename=$(basename "$program")" "Icon=16 24 32 48 64 128 256" \
                        '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
                        '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
                        '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'; do
            grep -qxF -- "$expected" <(sed 's/^ *//' <<<"$description") \
                || { echo "$program: no '$expected' in what Windows reads of it" >&2; failed=1; }
        done
        grep -q '^FileDescription=Влагомер: .' <<<"$description" \
            || { echo "$program: no description" >&2; failed=1; }
    done
    [ "$failed" = 0 ] && echo "The programs' version, icon and manifest read back"
    return $failed
}

# run_installer_under_wine WINDOWS_BUILD: the installer, silently: refused
# on Windows 7 (what Wine plays unless told otherwise), then on Windows 10
# over a copy installed by an older one, then the uninstaller; what each
# leaves is checked, the user's settings and grade lists kept throughout.
run_installer_under_wine() {
    local dir=$1 version failed=0 installed key entries
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
    (cd "$dir" && cpack -C Release -G NSIS >cpack-installer.log 2>&1 \
        && cpack -C Release -G NSIS -D CPACK_PACKAGE_VERSION=0.0.1 -D CPACK_PACKAGE_FILE_NAME=vlagomer-older >>cpack-installer.log 2>&1) \
        || { cat "$dir/cpack-installer.log" >&2; return 1; }
    start_wine "$VLAGOMER_WINDOWS_CACHE/wine-install" null
    installed="$WINEPREFIX/drive_c/Program Files/Vlagomer"
    local menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Влагомер"
    local user="$WINEPREFIX/drive_c/users/$(id -un)"
    local uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
    # What an earlier run may have left.
    rm -rf "$installed" "$menu"
    wine reg delete "$uninstall\Vlagomer" /f >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine' /v Version /d win7 /f >/dev/null 2>&1
    wine "$dir/vlagomer-older.exe" /S
    [ ! -e "$installed" ] || { echo "Installed on Windows 7." >&2; failed=1; }
    rm -rf "$installed"
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
    wine "$dir/vlagomer-older.exe" /S
    mkdir -p "$user/AppData/Local/vlagomer" "$user/Documents/Sorts"
    printf '[port]\nlast=COM8\n' >"$user/AppData/Local/vlagomer/vlagomer.conf"
    printf 'Test;1;0.42;0.5;\r\n' >"$user/Documents/Sorts/oils.lbr"
    [ -f "$installed/vlagomer.exe" ] || { echo "The older installer installed nothing." >&2; failed=1; }

    wine "$dir/vlagomer-$version-windows-x64.exe" /S
    # Exported, the entry is UTF-16 whatever the console's code page.
    rm -f "$dir/uninstall-entry.reg"
    wine reg export "$uninstall\Vlagomer" "$(winepath -w "$dir/uninstall-entry.reg")" /y >/dev/null 2>&1
    key=$(iconv -f UTF-16 -t UTF-8 "$dir/uninstall-entry.reg" 2>/dev/null | tr -d '\r')
    entries=$(wine reg query "$uninstall" 2>/dev/null | tr -d '\r' | grep -c 'Uninstall\\Vlagomer' || true)
    for expected in "\"DisplayVersion\"=\"$version\"" '"DisplayName"="Влагомер"' \
                    '"InstallLocation"="C:\\Program Files\\Vlagomer"'; do
        grep -qxF -- "$expected" <<<"$key" || { echo "The uninstall entry lacks '$expected': $key" >&2; failed=1; }
    done
    grep -qE '^"EstimatedSize"=dword:0000[0-9a-f]{4}$' <<<"$key" \
        || { echo "The uninstall entry has no size: $key" >&2; failed=1; }
    [ "$entries" = 1 ] || { echo "$entries uninstall entries, not the new one alone" >&2; failed=1; }
    for link in "Влагомер.lnk" "Влагомер — сервисный режим.lnk" "Удалить.lnk"; do
        [ -f "$menu/$link" ] || { echo "No '$link' in the Start menu" >&2; failed=1; }
    done
    [ "$(ls "$menu" | wc -l)" = 3 ] || { echo "The Start menu holds: $(ls "$menu")" >&2; failed=1; }
    [ -f "$installed/vlagomer.exe" ] && [ -f "$installed/Uninstall.exe" ] \
        || { echo "The installer left: $(ls "$installed" 2>&1)" >&2; failed=1; }

    # It runs from a copy of itself, and this returns at once.
    wine "$installed/Uninstall.exe" /S
    local waited
    for waited in $(seq 60); do
        [ -e "$installed" ] || break
        sleep 0.5
    done
    [ ! -e "$installed" ] || { echo "The uninstaller left: $(ls -R "$installed")" >&2; failed=1; }
    [ ! -e "$menu" ] || { echo "The uninstaller left the Start menu's $(ls "$menu")" >&2; failed=1; }
    ! wine reg query "$uninstall\Vlagomer" >/dev/null 2>&1 || { echo "The uninstall entry is left." >&2; failed=1; }
    [ -f "$user/AppData/Local/vlagomer/vlagomer.conf" ] && [ -f "$user/Documents/Sorts/oils.lbr" ] \
        || { echo "The user's settings or grade lists went." >&2; failed=1; }
    stop_wine
    [ "$failed" = 0 ] && echo "Installed over version 0.0.1, then uninstalled: the user's files kept"
    return $failed
}

# run_windows_tests LINUX_BUILD: the Windows build's tests under Wine, with
# vlagomer-sim from the Linux build as the instrument. Uses Qt for Windows
# with its widgets when scripts/windows has built it, else builds QtCore
# alone (what the command-line program and the tests need).
run_windows_tests() {
    local linux_build=$1 qt dir="$VLAGOMER_ROOT/build-windows-core" started=$SECONDS
    ensure_windows_packages
    if [ -n "${VLAGOMER_WINDOWS_QT_JOB:-}" ]; then
        echo "Waiting for Qt for Windows to be built (started with the tests)..."
        wait "$VLAGOMER_WINDOWS_QT_JOB" || { cat "$VLAGOMER_WINDOWS_CACHE/qt-core-build.log" >&2; return 1; }
    fi
    if [ -f "$VLAGOMER_WINDOWS_CACHE/qt-$VLAGOMER_QT_VERSION-mingw-widgets/.complete" ]; then
        qt=$(qt_for_windows widgets)
        dir="$VLAGOMER_ROOT/build-windows"
    else
        qt=$(qt_for_windows core)
    fi
    windows_build_tree "$dir" "$qt"

    # Wine with modem lines on pseudo-terminals; only the Windows programs
    # under test get them.
    gcc -shared -fPIC -O2 -Wall -o "$dir/fake_modem_lines.so" \
        "$VLAGOMER_ROOT/packaging/windows/tests/fake_modem_lines.c" -ldl
    printf '#!/bin/sh\nLD_PRELOAD=%s exec wine "$@"\n' "$dir/fake_modem_lines.so" >"$dir/wine-run"
    chmod +x "$dir/wine-run"
    start_wine "$VLAGOMER_WINDOWS_CACHE/wine-tests" null
    export WINEPATH
    WINEPATH=$(windows_dll_path "$qt")

    local failed=0 test
    for test in platform/platform_tests protocol/protocol_tests grades/grades_tests service/service_tests \
                record/record_tests link/port_reason_tests; do
        [ -f "$dir/$test.exe" ] || continue
        echo "Under Wine: $test.exe"
        "$dir/wine-run" "$dir/$test.exe" --gtest_brief=1 || failed=1
    done

    local simulator_out simulator_pid
    exec {simulator_out}< <(exec "$linux_build/sim/vlagomer-sim" --steady --link "$WINEPREFIX/dosdevices/com8")
    simulator_pid=$!
    read -r -t 10 _ <&"$simulator_out" || { echo "The simulator did not start." >&2; failed=1; }
    echo "Under Wine: link/windows_port_tests.exe against the simulator on COM8"
    VLAGOMER_TEST_PORT=COM8 "$dir/wine-run" "$dir/link/windows_port_tests.exe" --gtest_brief=1 || failed=1
    kill "$simulator_pid" 2>/dev/null; wait "$simulator_pid" 2>/dev/null || true

    echo "Under Wine: the programs' resources"
    check_program_descriptions "$dir" || failed=1

    if [ -f "$dir/app/vlagomer.exe" ]; then
        echo "Under Wine: vlagomer.exe on a virtual display opens COM8 and polls the simulator"
        run_window_under_wine "$dir" "$linux_build" || failed=1
        echo "Under Wine: the installer over an older one, then the uninstaller"
        run_installer_under_wine "$dir" || failed=1
    fi

    start_wine "$VLAGOMER_WINDOWS_CACHE/wine-tests" null
    echo "Under Wine: vlagomer-cli.exe in the command-line program's cases"
    VLAGOMER_CLI_RUNNER="$dir/wine-run" VLAGOMER_CLI_PROGRAM="$dir/cli/vlagomer-cli.exe" \
    VLAGOMER_WINE_PORTS="$WINEPREFIX/dosdevices" \
        "$linux_build/cli/cli_tests" --gtest_brief=1 --gtest_filter="$VLAGOMER_WINDOWS_CLI_CASES" || failed=1
    # The protocol needs Qt's Gui, which only the Qt with widgets has.
    if [ -f "$dir/app/vlagomer.exe" ]; then
        echo "Under Wine: vlagomer-cli.exe report in the protocol's cases"
        QT_QPA_PLATFORM=offscreen VLAGOMER_CLI_RUNNER="$dir/wine-run" VLAGOMER_CLI_PROGRAM="$dir/cli/vlagomer-cli.exe" \
            "$linux_build/cli/cli_report_tests" --gtest_brief=1 --gtest_filter="$VLAGOMER_WINDOWS_REPORT_CASES" || failed=1
    fi
    rm -f "$WINEPREFIX"/dosdevices/com*
    stop_wine
    echo "Windows stage: $((SECONDS - started)) s"
    return $failed
}
