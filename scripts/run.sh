#!/usr/bin/env bash
# Installs the dependencies, builds the workbench and starts it on the bundled demo database.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
bin="$root/build/bin"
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
exec "$bin/corvath" "${args[@]}"
