#!/usr/bin/env bash
# Start-up of the program beside a minimal Qt Widgets program that shows one empty window, in the same run on the
# same virtual display with a window manager: the wall time from process start (library loading included) until
# the program's login, or the empty window, is shown, and the peak memory (maximum resident set). The minimal
# program also runs showing one line of Chinese (--label): drawing Chinese at all loads the CJK font and the text
# stack, which the empty window never does. They run in turn, so that a busy moment of the machine falls on all alike.
# Usage: bench/startup.sh [runs]       (needs xvfb, openbox and GNU time: apt-get install xvfb openbox time)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
program=build/bin/lanting
minimal=${STARTUP_MINIMAL:-build/bin/startup_minimal}
for tool in Xvfb openbox /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install xvfb openbox time)" >&2; exit 1; }
done

work=$(mktemp -d)
display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $openbox $xvfb 2>/dev/null; rm -rf "$work"' EXIT
openbox=""
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
openbox=$!
sleep 1
export DISPLAY=$display LANTING_HOME=$work/home QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$LANTING_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
"$program" --init-local >/dev/null

# One run: "milliseconds kilobytes": from process start until the program says its window is shown (its ending
# after that is no part of starting), and the peak memory of the whole run.
measure() {
    local start
    start=${EPOCHREALTIME/./}
    /usr/bin/time -f %M -o "$work/rss" "$@" | {
        read -r _
        echo "${EPOCHREALTIME/./}" >"$work/shown"
        cat >/dev/null
    }
    echo "$((($(cat "$work/shown") - start) / 1000)) $(cat "$work/rss")"
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# A first run of each warms the file cache (and makes the program folder).
measure "$minimal" >/dev/null
measure "$minimal" --label >/dev/null
measure "$program" --startup-probe >/dev/null
for _ in $(seq "$runs"); do
    measure "$minimal" >>"$work/minimal"
    measure "$minimal" --label >>"$work/label"
    measure "$program" --startup-probe >>"$work/program"
done

report() {
    local minimal=$1 label=$2 program=$3 what=$4 unit=$5
    awk -v m="$minimal" -v l="$label" -v p="$program" -v w="$what" -v u="$unit" \
        'BEGIN {printf "%-22s minimal %6d %s   one Chinese line %6d %s (%.2f)   program %6d %s   ratio %.2f (goal <= 1.30)\n",
                w, m, u, l, u, l / m, p, u, p / m}'
}
column() { cut -d' ' -f"$1" "$work/$2" | median; }
report "$(column 1 minimal)" "$(column 1 label)" "$(column 1 program)" "start-up (median)" ms
report "$(column 2 minimal)" "$(column 2 label)" "$(column 2 program)" "peak memory (median)" KiB
