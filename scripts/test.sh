#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test. Tests labelled "ui" open
# windows and run under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$root/build"
jobs="$(nproc)"
status=0
ctest --output-on-failure -j "$jobs" -LE ui || status=1
if ctest -N -L ui | grep -q "Total Tests: [1-9]"; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j 1 -L ui || status=1
fi
if [ $status -eq 0 ]; then
  echo "All tests passed."
else
  echo "Some tests failed." >&2
fi
exit $status
