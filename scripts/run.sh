#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in a window; arguments go to the
# program (see "Run the app" in the README).
set -euo pipefail
cd "$(dirname "$0")/.."

# The window needs a display; a script or a push does not. Saying so at once spares a build that
# could not be shown anyway.
needs_window=1
for argument in "$@"; do
  case "$argument" in
    --script | --script=* | --push) needs_window=0 ;;
  esac
done
if [ "$needs_window" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open a window on: run it on a virtual one with 'xvfb-run scripts/run.sh', or headless with the automation runner, 'scripts/run.sh --script FILE'." >&2
  exit 1
fi

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target quillabrontexa
exec build/default/app/quillabrontexa "$@"
