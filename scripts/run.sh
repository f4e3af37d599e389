#!/usr/bin/env bash
# Builds Lumo and starts it on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/lumo ]; then
  echo "run: the desktop program is not part of this version yet; the core libraries were built in build/."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display. Lumo is a desktop program: start it inside an X11 session (DISPLAY is not set)." >&2
  exit 1
fi
exec build/lumo "$@"
