#!/usr/bin/env bash
# Sets up (packages, build) and turns the bundled sample clip into an animated GIF.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build/clipweaver-cli convert assets/sample.mp4 -o build/demo --ips 10 --size 320x180 --overwrite all
