#!/usr/bin/env bash
# Configures and builds the project in build/ (Ninja, optimised, with line tables only as debug
# info: backtraces and sanitizer reports keep file and line, and the whole build with its twenty
# test programs stays under a gigabyte of disk; the debug preset has full debug info).
# scripts/build.sh --sanitize builds in build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=default
if [ "${1:-}" = "--sanitize" ]; then
  preset=sanitize
fi
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
