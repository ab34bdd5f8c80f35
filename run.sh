#!/usr/bin/env bash
# Installs what Vantorel needs, builds the release preset and starts the game.
#   ./run.sh [options...]                      start the game with these options
#   ./run.sh --program NAME [arguments...]     start another program of the build
#                                              (for example Vantorel_ImageDump)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
"$here/scripts/install-deps.sh"

program=Vantorel
if [ "${1:-}" = "--program" ]; then
  program="${2:?--program needs a program name}"
  shift 2
  # A bare program name only: no path can lead outside the build's program directory.
  if ! [[ "$program" =~ ^[A-Za-z0-9_]+$ ]]; then
    echo "run.sh: --program takes the bare name of a program of this build, not \"$program\"" >&2
    exit 2
  fi
fi

cmake --preset release >/dev/null
cmake --build --preset release -- -j"$(nproc)" >/dev/null
exec "$here/build/release/bin/$program" "$@"
