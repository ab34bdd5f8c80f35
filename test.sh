#!/usr/bin/env bash
# Installs what Vantorel needs, builds the sanitizer preset (clang: the same build holds the
# tests and the libFuzzer targets) and runs every test, then the fuzz smoke runs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
"$here/scripts/install-deps.sh"

jobs="$(nproc)"

cmake --preset ci
cmake --build --preset ci -- -j"$jobs"

# Tests that open windows need a display.
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  display=":$(( 90 + RANDOM % 100 ))"
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/tmp/vantorel-xvfb.log 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
fi

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# No test scans thread-local storage for pointers: the leak checker's record of the dynamic TLS
# of the GL driver's libraries goes stale on this glibc (any test that opens a window loads them),
# and scanning it crashed the checker's tracer at exit now and then. What only TLS keeps alive is
# then system libraries' (tests/lsan.supp). A GL test that fails is still run once more before it
# counts, for a loaded machine; every other test that fails once is a failure, so a race is not
# hidden by a lucky run.
test_lsan="$LSAN_OPTIONS:use_tls=0"
# Libraries stay loaded until the leak check has run (tests/leakcheck/keep_loaded.c).
keep_loaded="$here/build/ci/lib/libvantorel_keep_loaded.so"
LD_PRELOAD="$keep_loaded" LSAN_OPTIONS="$test_lsan" ctest --preset ci -j"$jobs" -LE '^gl$'
LD_PRELOAD="$keep_loaded" LSAN_OPTIONS="$test_lsan" ctest --preset ci -j"$jobs" -L '^gl$' --repeat until-pass:2

# ThreadSanitizer runs of the tests labelled "tsan".
if grep -rqs 'LABELS.*tsan' tests --include=CMakeLists.txt; then
  cmake --preset tsan
  cmake --build --preset tsan -- -j"$jobs"
  TSAN_OPTIONS="halt_on_error=1" ctest --preset tsan -j"$jobs"
fi

# Fuzz smoke runs: every target over its seed corpus, then a short fuzzing time. The targets
# run side by side, one per core, each for its full time.
# The ci build made the targets with libFuzzer already.
if ls tests/fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  fuzz_bin="$here/build/ci/bin"
  fuzz_out="$here/build/ci/fuzz"
  mkdir -p "$fuzz_out"
  fuzz_seconds="${VANTOREL_FUZZ_SECONDS:-15}"
  fuzz_one() {
    local target="$1" base corpus
    base="$(basename "$target" _fuzz)"
    corpus="$fuzz_out/corpus/$base"
    rm -rf "$corpus" && mkdir -p "$corpus"
    if [ -x "$fuzz_bin/${base}_seeds" ]; then
      "$fuzz_bin/${base}_seeds" "$corpus" >"$fuzz_out/$base.seeds.log" 2>&1 || return 1
    fi
    ASAN_OPTIONS="detect_leaks=1" "$target" "$corpus" -max_total_time="$fuzz_seconds" \
      -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$fuzz_out/crash-$base-" >"$fuzz_out/$base.log" 2>&1
  }
  declare -A fuzz_pids=()
  failed=()
  # Waits for one run to end and notes it when it failed.
  reap_one() {
    local pid="" rc=0
    wait -n -p pid "${!fuzz_pids[@]}" || rc=$?
    [ -n "$pid" ] || return 0
    if [ "$rc" -ne 0 ]; then
      failed+=("${fuzz_pids[$pid]}")
    fi
    unset "fuzz_pids[$pid]"
  }
  for target in "$fuzz_bin"/*_fuzz; do
    while [ "${#fuzz_pids[@]}" -ge "$jobs" ]; do
      reap_one
    done
    base="$(basename "$target" _fuzz)"
    echo "== fuzzing $base for ${fuzz_seconds}s"
    fuzz_one "$target" &
    fuzz_pids[$!]="$base"
  done
  while [ "${#fuzz_pids[@]}" -gt 0 ]; do
    reap_one
  done
  for base in "${failed[@]}"; do
    echo "fuzz target $base failed:"
    tail -n 60 "$fuzz_out/$base.seeds.log" 2>/dev/null || true
    tail -n 60 "$fuzz_out/$base.log"
  done
  [ "${#failed[@]}" -eq 0 ] || exit 1
fi
echo "all tests passed"
