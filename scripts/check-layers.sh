#!/usr/bin/env bash
# Fails when a file of a core folder includes a toolkit header: the core reaches
# the desktop only through the interfaces of src/platform/, served by the
# Linux layers (src/platform/linux/, src/ui/qt/, src/app/).
set -euo pipefail
cd "$(dirname "$0")/.."
core=(src/support src/catalog src/color src/grid src/window src/shell)
mapfile -t interfaces < <(find src/platform -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]*|qt[a-z]*/|gio/|glib|gobject/|xcb/|X11/)'
if hits=$(grep -rnE "$pattern" "${core[@]}" "${interfaces[@]}"); then
  echo "check-layers: these core files include a toolkit header (Qt, GIO, GLib, xcb, X11):" >&2
  echo "$hits" >&2
  exit 1
fi
echo "check-layers: no toolkit header in the core"
