#!/usr/bin/env bash
# Installs what Vantorel needs, builds the release preset and starts the game.
#   ./run.sh [options...]                      start the game with these options (with no
#                                              classic CD configured, on a synthetic CD)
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

# Only what this run starts: the program, and for the game without a classic CD the synthetic
# CD's writer and the extractor. The benchmarks and tests are not built.
targets=("$program")
if [ "$program" = Vantorel ]; then
  targets+=(Vantorel_DataExtractor vantorel_synthetic_cd)
fi
echo "run.sh: building ${targets[*]} with the release preset in build/release (the first build takes a few minutes)"
cmake --preset release >/dev/null
cmake --build --preset release --target "${targets[@]}" -- -j"$(nproc)"
bin="$here/build/release/bin"

# True when a classic CD is configured: on the command line, in the settings file, or at the
# default path.
cd_configured() {
  local arg
  for arg in "$@"; do
    case "$arg" in --Framework.CD=*|--Framework.CD) return 0 ;; esac
  done
  local settings="${XDG_DATA_HOME:-$HOME/.local/share}/Vantorel/settings.conf"
  [ -f ./portable.txt ] && settings="./${program}_settings.conf"
  if [ -f "$settings" ] && awk '
      /^[ \t]*\[/ { section = $0; gsub(/[][ \t]/, "", section); next }
      section == "Framework" && /^[ \t]*CD[ \t]*=/ { found = 1 }
      END { exit !found }' "$settings"; then
    return 0
  fi
  [ -e ./data/cd.iso ]
}

# Without a classic CD the game runs on the synthetic CD the tests use, made and extracted once.
if [ "$program" = Vantorel ] && ! cd_configured "$@"; then
  synthetic="$here/build/release/synthetic"
  # Made again when the writer has changed since (a newer build writes more of the CD).
  if [ ! -f "$synthetic/extracted" ] || [ "$bin/vantorel_synthetic_cd" -nt "$synthetic/extracted" ]; then
    echo "run.sh: no classic CD configured; making the synthetic CD and extracting it into $synthetic"
    rm -rf "$synthetic"
    "$bin/vantorel_synthetic_cd" "$synthetic" >/dev/null
    if ! (cd "$synthetic" && "$bin/Vantorel_DataExtractor" --Framework.CD="$synthetic/cd" \
          --Framework.Data="$synthetic/data" --Extractor.output="$synthetic/data" >extract.log 2>&1); then
      echo "run.sh: extracting the synthetic CD failed; see $synthetic/extract.log" >&2
      exit 1
    fi
    touch "$synthetic/extracted"
  fi
  set -- --Framework.CD="$synthetic/cd" --Framework.Data="$bin/data:$synthetic/data" \
    --Game.ModPath="$synthetic/data/mods" "$@"
fi
exec "$bin/$program" "$@"
