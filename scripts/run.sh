#!/usr/bin/env bash
# Installs what is missing, builds the program and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build --parallel "$(nproc)" --target blackjack-quorvel

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
No display: this machine has no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set),
so the window cannot open here. The program is built; to run it on a virtual display:
  sudo apt-get install -y xvfb      # once
  xvfb-run -a -s "-screen 0 1600x1200x24" build/blackjack-quorvel
TEXT
  exit 2
fi
exec build/blackjack-quorvel
