#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test. Tests labelled "ui" open
# windows and run under a virtual X server.
#
# scripts/test.sh --sanitize does the same in build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer: any memory error, leak or undefined behaviour fails its test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-sanitize"
  # Leaks inside the desktop's own libraries (GTK, fontconfig and the like, which keep caches
  # for the life of the process) are listed in lsan.supp; every other leak fails the test.
  # Memory errors that lie wholly inside the toolkit are listed in asan.supp.
  export ASAN_OPTIONS="detect_leaks=1:suppressions=$root/scripts/asan.supp"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$@"
cd "$build"
jobs="$(nproc)"
# A test that runs past its limit (a window left waiting for an answer that never comes) fails
# instead of holding up the rest.
status=0
ctest --output-on-failure --timeout 900 -j "$jobs" -LE ui || status=1
if ctest -N -L ui | grep -q "Total Tests: [1-9]"; then
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure --timeout 300 -j 1 -L ui || status=1
fi
if [ $status -eq 0 ]; then
  echo "All tests passed."
else
  echo "Some tests failed." >&2
fi
exit $status
