#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite on SQLite and on a
# throw-away PostgreSQL cluster (started and removed by the suite itself).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
ctest --output-on-failure -j2 "$@"
