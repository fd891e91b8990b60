#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the whole test suite.
# Usage: scripts/test.sh [default|sanitize|tsan]   (QB_WERROR=1 turns warnings into errors;
# QB_GENERATOR=Ninja picks the build tool for a build folder that does not exist yet)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/install-deps.sh
werror=OFF
[ "${QB_WERROR:-0}" = 1 ] && werror=ON
generator=()
if [ -n "${QB_GENERATOR:-}" ] && [ ! -f "build/$preset/CMakeCache.txt" ]; then
  generator=(-G "$QB_GENERATOR")
fi
cmake --preset "$preset" "${generator[@]}" -DQB_WARNINGS_AS_ERRORS=$werror >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
