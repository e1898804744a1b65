#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# After the end-to-end tests of one build tree: every process that one of its sessions started
# carries TVX_E2E_OWNER=<that tree> in its environment. Any still running is listed, killed,
# and fails the run.
set -u
owner="$(cd "${1:?usage: no-leftovers.sh BUILD_DIR}" && pwd)"
found=0
for env in /proc/[0-9]*/environ; do
  pid="${env#/proc/}"; pid="${pid%/environ}"
  [ "$pid" = "$$" ] && continue
  if { tr '\0' '\n' <"$env"; } 2>/dev/null | grep -qxF "TVX_E2E_OWNER=$owner"; then
    state="$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null)"
    [ -z "$state" ] || [ "$state" = Z ] && continue
    echo "left running by the tests of $owner: $pid $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | cut -c1-120)" >&2
    kill -KILL "$pid" 2>/dev/null
    found=1
  fi
done
exit $found
