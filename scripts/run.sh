#!/usr/bin/env bash
# Installs the dependencies, builds the workbench (only the programs and the data they need, no
# test or benchmark) and starts it on the bundled demo database.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$root/build/bin"
echo "Checking the packages the build needs (missing ones are installed)..."
"$root/scripts/install-deps.sh"
if [ -x "$bin/corvath" ]; then
  echo "Building what changed of corvath, mireth2, libvornex and their data in build/bin..."
else
  echo "Building corvath, mireth2, libvornex and their data (demo database, template database," \
       "help book, bitmaps) in build/bin; the first build takes some minutes..."
fi
"$root/scripts/build.sh" corvath_programs
demo="$bin/demo/Corvath Demo.cvr"
args=()
if [ -f "$demo" ]; then
  args+=("$demo")
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available. To start the workbench on a virtual display, run:" >&2
  echo "  xvfb-run -a \"$bin/corvath\" ${args[*]:+\"${args[*]}\"}" >&2
  exit 1
fi
echo "Starting the workbench${args:+ on the demo database}."
exec "$bin/corvath" "${args[@]}"
