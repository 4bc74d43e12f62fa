#!/usr/bin/env bash
# Makes the Debian package of the program (lanting_<version>_<arch>.deb) and prints its path. Builds a Release
# tree in build-release/ (tests and benchmarks left out), or packages an existing build tree named as the first
# argument (for example build).
#   scripts/package.sh             → build-release/lanting_0.1_amd64.deb
#   scripts/package.sh build       → the same from build/
# Then on each PC: sudo apt install ./lanting_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

tree=${1:-build-release}
if [[ ! -f "$tree/CMakeCache.txt" ]]; then
    cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANTING_BUILD_TESTS=OFF -DLANTING_BUILD_BENCH=OFF \
        >/dev/null
fi
cmake --build "$tree" --target lanting -j"$(nproc)"
(cd "$tree" && cpack -G DEB >/dev/null)
package=$(ls -t "$tree"/lanting_*.deb | head -n 1)
realpath "$package"
