#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the whole test suite.
# Usage: scripts/test.sh [default|sanitize]   (QB_WERROR=1 turns warnings into errors)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/install-deps.sh
werror=OFF
[ "${QB_WERROR:-0}" = 1 ] && werror=ON
cmake --preset "$preset" -DQB_WARNINGS_AS_ERRORS=$werror >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
