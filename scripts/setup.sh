#!/usr/bin/env bash
# Installs the Debian packages Clipweaver needs (only when something is missing),
# then configures and builds the project into build/. `--packages-only [PACKAGE...]`
# installs those packages too and builds nothing (the packaging scripts use it).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev ffmpeg
  libjpeg62-turbo-dev libexif-dev libpng-dev zlib1g-dev libtiff-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgif-dev
  python3 python3-pil xvfb xauth xdotool gifsicle imagemagick locales-all valgrind
  clang libclang-rt-14-dev
  scdoc bash-completion dpkg-dev file desktop-file-utils appstream
)
[ "${1:-}" = "--packages-only" ] && PACKAGES+=("${@:2}")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = "--packages-only" ] && exit 0

BUILD_TYPE="${BUILD_TYPE:-Release}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build build -j "$(nproc)"
