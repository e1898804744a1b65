#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package built again as another checkout would build it: the working tree's files
# in a git repository of their own at another path, with new modification times, another
# umask and another time zone, so that a test can compare the two .deb files byte for byte.
#   tests/e2e/package-elsewhere.sh SOURCE_DIR WORK_DIR DIST_DIR [JOBS]
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: package-elsewhere.sh SOURCE_DIR WORK_DIR DIST_DIR [JOBS]" >&2; exit 2; }
src=$(cd "$1" && pwd -P)
work=$(realpath -m -- "$2")
dist=$(realpath -m -- "$3")
jobs=${4:-2}
umask 0002
export TZ=Pacific/Kiritimati
rm -rf -- "$work"
checkout="$work/another/checkout/of/talvorex"
mkdir -p -- "$checkout"
cd "$src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
  tar --null -T - -cf - | tar -xf - --touch --no-same-permissions -C "$checkout"
git -C "$checkout" init -q
git -C "$checkout" add -A
exec "$checkout/tools/make-deb" "$work/package-build" "$dist" "$jobs"
