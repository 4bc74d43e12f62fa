#!/usr/bin/env bash
# Installs the program into a temporary root as the Debian package lays it out (prefix /usr, stripped) and starts
# it from there without a display: its version, its program folder under the user's data folder, LANTING_HOME,
# and the menu entry with its icon.
# Usage: installedprogram.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d /tmp/lanting-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_file() { [[ -f "$1" ]] || fail "missing file ${1#"$work"/}"; }
expect_dir() { [[ -d "$1" ]] || fail "missing folder ${1#"$work"/}"; }

image=$work/image
DESTDIR=$image cmake --install "$build" --prefix /usr --strip >/dev/null
program=$image/usr/bin/lanting
# Runs the installed program with no display and no program folder of the caller's.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANTING_HOME -u XDG_DATA_HOME "$@"; }

# What is installed, and nothing of the tests or benchmarks.
for file in usr/bin/lanting usr/share/applications/lanting.desktop usr/share/icons/hicolor/64x64/apps/lanting.png \
    usr/share/pixmaps/lanting.png usr/share/lanting/pic/wr.bmp usr/share/lanting/pic/yr.bmp \
    usr/share/lanting/pic/yd.bmp usr/share/lanting/guide/index.html; do
    expect_file "$image/$file"
done
extra=$(cd "$image" && find . -type f \( -name 'tst_*' -o -name 'bench_*' -o -name '*fake_*' -o -name '*.a' \
    -o -name 'billing_workstation' \) | head -n 5)
[[ -z "$extra" ]] || fail "test or benchmark files installed: $extra"
for size in 16 24 32 48 64; do
    icon=$image/usr/share/icons/hicolor/${size}x${size}/apps/lanting.png
    [[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "no PNG icon of size $size"
    # The PNG header holds the width and height as 4-byte numbers from byte 16 on.
    [[ "$(head -c 24 "$icon" | tail -c 8 | od -An -tu1 | tr -s ' ' | sed 's/^ //')" == "0 0 0 $size 0 0 0 $size" ]] ||
        fail "the icon of size $size has another size"
done

desktop=$image/usr/share/applications/lanting.desktop
for line in '[Desktop Entry]' 'Type=Application' 'Name=澜庭房屋出租管理系统网络版' \
    'Name[zh_CN]=澜庭房屋出租管理系统网络版' 'Exec=lanting' 'Icon=lanting'; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks: $line"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry does not validate"
fi

# --version answers without a display.
output=$(run "$program" --version) || fail "--version ended with an error"
[[ "$output" == *"澜庭房屋出租管理系统网络版"*"$version"* ]] || fail "--version printed: $output"

# A first start with XDG_DATA_HOME: the frame prepares its folder there, shows the login and ends; the settings
# file is written there at exit, never beside the installed executable.
folder=$work/xdg/lanting
output=$(run XDG_DATA_HOME="$work/xdg" HOME="$work/home" QT_QPA_PLATFORM=offscreen "$program" --startup-probe 2>&1) ||
    fail "the start-up probe ended with an error: $output"
[[ "$output" == *"login shown after"* ]] || fail "no login shown on the first start: $output"
expect_file "$folder/bddat/qlmdemo.mdb"
expect_dir "$folder/fkpic"
for picture in wr yr yd; do expect_file "$folder/pic/$picture.bmp"; done
expect_file "$folder/lanting.ini"
[[ ! -e "$image/usr/bin/lanting.ini" ]] || fail "settings written beside the installed executable"

# A later start keeps what the folder holds: a picture the office replaced stays.
echo replaced >"$folder/pic/wr.bmp"
run XDG_DATA_HOME="$work/xdg" HOME="$work/home" QT_QPA_PLATFORM=offscreen "$program" --startup-probe >/dev/null 2>&1 ||
    fail "the second start ended with an error"
[[ "$(cat "$folder/pic/wr.bmp")" == replaced ]] || fail "a second start overwrote a picture of the program folder"

# Without XDG_DATA_HOME the folder is ~/.local/share/lanting; LANTING_HOME overrides both.
run HOME="$work/home2" "$program" --init-local >/dev/null || fail "--init-local under HOME ended with an error"
expect_file "$work/home2/.local/share/lanting/bddat/qlmdemo.mdb"
run HOME="$work/home3" LANTING_HOME="$work/office" "$program" --init-local >/dev/null ||
    fail "--init-local with LANTING_HOME ended with an error"
expect_file "$work/office/bddat/qlmdemo.mdb"
expect_file "$work/office/pic/yd.bmp"
[[ ! -e "$work/home3/.local/share/lanting" ]] || fail "LANTING_HOME set, yet the user's data folder was used"

# A folder that cannot be made says so in Chinese and ends with an error.
touch "$work/plainfile"
if output=$(run LANTING_HOME="$work/plainfile/lanting" "$program" --init-local 2>&1); then
    fail "--init-local reported success in a folder that cannot exist"
fi
[[ "$output" == *"无法使用"*"LANTING_HOME"* ]] || fail "no explanation for an unusable folder: $output"

[[ $failures -eq 0 ]] || exit 1
echo "installed program: all checks passed"
