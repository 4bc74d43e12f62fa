#!/usr/bin/env bash
# Builds the picture tool and retakes the pictures of the user guide into docs/guide/images/, from the real
# windows over a sample office, without a display. Run it after a change to a window the guide shows.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target guideshots -j"$(nproc)"
QT_QPA_PLATFORM=offscreen build/bin/guideshots docs/guide/images
