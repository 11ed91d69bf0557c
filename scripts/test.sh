#!/usr/bin/env bash
# Sets up (packages, build) and runs the whole test suite; then builds the core,
# the command-line program and their tests again with AddressSanitizer and UBSan
# (build-asan/, no Qt) and runs those tests there too, replaying the fuzz corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600)

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCLIPWEAVER_SANITIZE=ON -DCLIPWEAVER_GUI=OFF -DCLIPWEAVER_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)"
(cd build-asan && ctest --output-on-failure -j "$(nproc)" --timeout 900)
