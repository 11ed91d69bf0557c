#!/usr/bin/env bash
# Builds the Debian package build-deb/clipweaver_<version>_<arch>.deb: the release
# build, linked with Debian's hardening link flags (read-only relocations, bound
# at start) and no LibAV run path (a packaged program uses the system's FFmpeg),
# installed under /usr by CPack. The compiler flags stay those of build/, so the
# shared compiler cache serves its objects.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages-only

export LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_RPATH=ON \
  -DCLIPWEAVER_TESTS=OFF -DCLIPWEAVER_BENCH=OFF >/dev/null
cmake --build build-deb -j "$(nproc)"
rm -f build-deb/clipweaver_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
ls build-deb/clipweaver_*.deb
