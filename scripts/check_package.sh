#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built (or the one named):
# lintian (no error), desktop-file-validate, appstreamcli validate; then makes a
# clean Debian 12 root with mmdebstrap, installs the package there with apt, and
# runs both programs in it, converting a clip. It downloads the base system and
# the package's dependencies (kept in ~/.cache/clipweaver-package-check, outside
# the repository, for the next run), so it is not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages-only lintian mmdebstrap
deb="$(realpath "${1:-$(ls build-deb/clipweaver_*.deb | tail -n 1)}")"
cache="${CLIPWEAVER_PACKAGE_CACHE:-$HOME/.cache/clipweaver-package-check}"
mkdir -p "$cache/archives"

echo "== lintian $(basename "$deb")"
lintian --fail-on error --display-info "$deb"
echo "== desktop-file-validate, appstreamcli validate"
desktop-file-validate assets/clipweaver.desktop
appstreamcli validate --no-net assets/example.quillmark.clipweaver.metainfo.xml

echo "== a clean Debian 12 root, the package installed with apt"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
# Runs inside the new root once the package is installed.
cat > "$root.check" <<'CHECK'
set -eux
clipweaver-cli --version
QT_QPA_PLATFORM=offscreen clipweaver --version
clipweaver-cli probe /tmp/sample.mp4
clipweaver-cli convert /tmp/sample.mp4 -o /tmp/out --ips 5 --size 160x90
head -c 6 /tmp/out/OutputPics/sample.gif; echo
ls /usr/share/applications/clipweaver.desktop /usr/share/icons/hicolor/*/apps/clipweaver.png \
   /usr/share/man/man1/clipweaver.1.gz /usr/share/man/man1/clipweaver-cli.1.gz \
   /usr/share/bash-completion/completions/clipweaver-cli /usr/share/metainfo/*.metainfo.xml
grep '^MimeType=' /usr/share/applications/clipweaver.desktop | cut -c1-60
CHECK
mmdebstrap --variant=apt --skip=download/empty --skip=essential/unlink \
  --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
  --setup-hook="sync-in '$cache/archives' /var/cache/apt/archives" \
  --customize-hook="copy-in '$deb' '$PWD/assets/sample.mp4' '$root.check' /tmp" \
  --customize-hook="chroot \"\$1\" apt-get install -y --no-install-recommends /tmp/$(basename "$deb")" \
  --customize-hook="chroot \"\$1\" sh /tmp/$(basename "$root").check" \
  --customize-hook="sync-out /var/cache/apt/archives '$cache/archives'" \
  bookworm "$root/tree.tar" http://deb.debian.org/debian
rm -f "$root.check"
echo "== the package installs and runs in a clean Debian 12 root"
