#!/usr/bin/env bash
# Sets up (packages, build) and runs the main job on the bundled sample clip.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build/clipweaver-cli probe assets/sample.mp4
