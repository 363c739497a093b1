#!/usr/bin/env bash
# Installs what is missing, builds, writes a ConfigQvx.cfg for the embedded SQLite
# database when there is none, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/bin/qvx-config --provider SQLite --database Quorvix.db --if-missing
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty): Quorvix Vederore needs a graphical session." >&2
  echo "To try it without one: xvfb-run -a build/bin/quorvix" >&2
  exit 2
fi
exec build/bin/quorvix "$@"
