#!/usr/bin/env bash
# Configures and builds the project in build/ (Ninja, optimised, with line tables only as debug
# info: backtraces and sanitizer reports keep file and line, and the whole build with its twenty
# test programs stays under a gigabyte of disk; the debug preset has full debug info).
# scripts/build.sh --sanitize builds in build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer instead.
# Targets named after the options are built alone (scripts/run.sh builds corvath_programs: the
# programs and their data, no test or benchmark); without one, everything is built.
# It builds on every core unless CMAKE_BUILD_PARALLEL_LEVEL says how many jobs to run.
# The build folder is configured once; later builds leave it to Ninja, which configures again by
# itself when a CMake file changed (or here when the presets did).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=default
folder="$root/build"
if [ "${1:-}" = "--sanitize" ]; then
  preset=sanitize
  folder="$root/build-sanitize"
  shift
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cd "$root"
if [ ! -f "$folder/build.ninja" ] || [ ! -f "$folder/CMakeCache.txt" ] ||
   [ "$root/CMakePresets.json" -nt "$folder/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
