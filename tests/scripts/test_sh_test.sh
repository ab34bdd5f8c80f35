#!/usr/bin/env bash
# test_sh_test.sh SOURCE_DIR: runs SOURCE_DIR/test.sh in a scratch copy of the checkout whose
# package installer, cmake, ctest and fuzz targets are stand-ins that write down how they were
# called, so only test.sh's own choices are tested: the packages, the sanitizer build, every test
# (those that need a display apart), the ThreadSanitizer run and the fuzzing of each target.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/stand_ins.sh"
copy_script test.sh "${1:?usage: test_sh_test.sh SOURCE_DIR}"
# The fuzzing time of the run this test is part of is not the default's.
unset VANTOREL_FUZZ_SECONDS

stub "$scratch/stubs/ctest" ctest
bin="$checkout/build/ci/bin"
mkdir -p "$bin" "$checkout/tests/fuzz" "$checkout/tests/threads"
# Two fuzz targets, the first with a seed writer; a target fails when its FAIL_<name> is set.
touch "$checkout/tests/fuzz/alpha_fuzz.cpp" "$checkout/tests/fuzz/beta_fuzz.cpp"
stub "$bin/alpha_seeds" alpha_seeds
stub "$bin/alpha_fuzz" alpha_fuzz 'exit "${FAIL_alpha:-0}"'
stub "$bin/beta_fuzz" beta_fuzz 'echo "beta found a crash"; exit "${FAIL_beta:-0}"'
jobs="$(nproc)"
fuzz_out="$checkout/build/ci/fuzz"

# Every test of the ci build, then those that need a display; the fuzz targets over their seeds
# for the default time.
printf 'vantorel_add_test(x SOURCES x.cpp LABELS core)\n' >"$checkout/tests/threads/CMakeLists.txt"
DISPLAY=:1 run
[ "$status" -eq 0 ] || fail "test.sh ended with $status: $err"
expect_called install-deps "cwd=$checkout
end" "the packages"
expect_called cmake "cwd=$checkout
--preset
ci
end
cwd=$checkout
--build
--preset
ci
--
-j$jobs
end" "the sanitizer build"
expect_called ctest "cwd=$checkout
--preset
ci
-j$jobs
-LE
^gl\$
end
cwd=$checkout
--preset
ci
-j$jobs
-L
^gl\$
--repeat
until-pass:2
end" "the tests"
expect_called alpha_seeds "cwd=$checkout
$fuzz_out/corpus/alpha
end" "the seeds"
for target in alpha beta; do
  expect_called ${target}_fuzz "cwd=$checkout
$fuzz_out/corpus/$target
-max_total_time=15
-timeout=20
-rss_limit_mb=2560
-print_final_stats=1
-artifact_prefix=$fuzz_out/crash-$target-
end" "fuzzing $target"
done
[ "$(tail -n 1 <<<"$out")" = "all tests passed" ] || fail "test.sh does not end with its line: $out"

# VANTOREL_FUZZ_SECONDS sets the fuzzing time; tests labelled tsan get their own build and run.
printf 'vantorel_add_test(x SOURCES x.cpp LABELS core tsan)\n' >"$checkout/tests/threads/CMakeLists.txt"
DISPLAY=:1 VANTOREL_FUZZ_SECONDS=3 run
[ "$status" -eq 0 ] || fail "test.sh with tsan tests ended with $status: $err"
grep -qx -- "-max_total_time=3" <<<"$(called beta_fuzz)" || fail "VANTOREL_FUZZ_SECONDS=3 is not the fuzzing time"
grep -q "^tsan$" <<<"$(called cmake)" || fail "no tsan build: $(called cmake)"
grep -q "^tsan$" <<<"$(called ctest)" || fail "no tsan run: $(called ctest)"

# A fuzz target that fails fails the run, with its log shown.
DISPLAY=:1 FAIL_beta=1 run
[ "$status" -eq 1 ] || fail "a failed fuzz target ended test.sh with $status"
grep -q "fuzz target beta failed:" <<<"$out" || fail "the failed target is not named: $out"
grep -q "beta found a crash" <<<"$out" || fail "the failed target's log is not shown: $out"
grep -q "all tests passed" <<<"$out" && fail "test.sh says all passed after a failed fuzz target"

finish
