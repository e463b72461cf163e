#!/usr/bin/env bash
# Configures and builds the project in build/ (Ninja, optimised with debug info).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
