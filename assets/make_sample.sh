#!/usr/bin/env bash
# Makes assets/sample.mp4: 5 s of 640x360 25 fps H.264 (yuv420p) with motion and
# colour gradients, small enough to keep in the repository.
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "gradients=s=640x360:rate=25:speed=0.03:c0=0x2050c0:c1=0xf0a020:c2=0x20c060:c3=0xc02080:n=4" \
  -f lavfi -i "mandelbrot=s=240x240:rate=25" \
  -f lavfi -i "testsrc2=s=200x112:rate=25" \
  -filter_complex "[1]format=yuv420p[m];[2]format=yuv420p[t];[0][m]overlay=x='40+t*60':y=60[a];[a][t]overlay=x=W-w-30:y=H-h-30,format=yuv420p" \
  -t 5 -c:v libx264 -preset slow -crf 30 -pix_fmt yuv420p -movflags +faststart -an \
  sample.mp4
ls -l sample.mp4
