#!/usr/bin/env bash
# run_sh_test.sh SOURCE_DIR: runs SOURCE_DIR/run.sh in a scratch copy of the checkout whose
# package installer, cmake and programs are stand-ins that write down how they were called, so
# only run.sh's own choices are tested: which programs it builds, when it makes and extracts the
# synthetic CD, and what it starts with which arguments.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/stand_ins.sh"
copy_script run.sh "${1:?usage: run_sh_test.sh SOURCE_DIR}"

bin="$checkout/build/release/bin"
synthetic="$checkout/build/release/synthetic"
mkdir -p "$bin"
stub "$bin/Vantorel" Vantorel
stub "$bin/Vantorel_ImageDump" Vantorel_ImageDump
stub "$bin/vantorel_synthetic_cd" vantorel_synthetic_cd 'mkdir -p "$1/cd" "$1/data"; echo "Synthetic CD in $1/cd"'
stub "$bin/Vantorel_DataExtractor" Vantorel_DataExtractor \
  'echo "W extractor line"; exit "${EXTRACTOR_EXIT:-0}"'

# What cmake is asked to build, the game's own run.
release_build="cwd=$checkout
--preset
release
end
cwd=$checkout
--build
--preset
release
--target"
game_targets="$release_build
Vantorel
Vantorel_DataExtractor
vantorel_synthetic_cd
--
-j$(nproc)
end"
on_synthetic="cwd=$checkout
--Framework.CD=$synthetic/cd
--Framework.Data=$bin/data:$synthetic/data
--Game.ModPath=$synthetic/data/mods"

# No classic CD anywhere: the synthetic CD is made and extracted once, saying so in one line,
# and the game starts on it with the user's options after run.sh's own.
run --Framework.FrameLimit=5
[ "$status" -eq 0 ] || fail "first run without a CD ended with $status: $err"
expect_called install-deps "cwd=$checkout
end" "first run"
expect_called cmake "$game_targets" "first run"
expect_called vantorel_synthetic_cd "cwd=$checkout
$synthetic
end" "first run"
expect_called Vantorel_DataExtractor "cwd=$synthetic
--Framework.CD=$synthetic/cd
--Framework.Data=$synthetic/data
--Extractor.output=$synthetic/data
end" "first run"
expect_called Vantorel "$on_synthetic
--Framework.FrameLimit=5
end" "first run"
[ "$(grep -c "no classic CD configured" <<<"$out")" -eq 1 ] || fail "first run does not say once that it makes the CD: $out"
grep -q "W extractor line" "$synthetic/extract.log" 2>/dev/null || fail "the extractor's log is not in extract.log"

# The second run finds it made already.
run
expect_called vantorel_synthetic_cd "" "second run"
expect_called Vantorel_DataExtractor "" "second run"
expect_called Vantorel "$on_synthetic
end" "second run"
grep -q "no classic CD configured" <<<"$out" && fail "second run says again that it makes the CD: $out"

# A newer writer makes it again.
touch -d "+1 hour" "$bin/vantorel_synthetic_cd"
run
[ -n "$(called vantorel_synthetic_cd)" ] || fail "a newer writer did not make the CD again"
touch "$bin/vantorel_synthetic_cd"

# A failed extraction ends run.sh with 1, names the log and starts nothing; the next run tries again.
touch -d "+2 hours" "$bin/vantorel_synthetic_cd"
EXTRACTOR_EXIT=1 run
[ "$status" -eq 1 ] || fail "a failed extraction ended with $status"
grep -q "$synthetic/extract.log" <<<"$err" || fail "a failed extraction does not name the log: $err"
expect_called Vantorel "" "failed extraction"
run
[ -n "$(called Vantorel_DataExtractor)" ] || fail "the run after a failed extraction did not extract again"
touch "$bin/vantorel_synthetic_cd"

# A classic CD configured in any of the ways the README names: the game gets only the user's
# options.
run --Framework.CD=/cd/ordaxis.iso
expect_called Vantorel "cwd=$checkout
--Framework.CD=/cd/ordaxis.iso
end" "CD on the command line"
run --Framework.CD /cd/ordaxis.iso
expect_called Vantorel "cwd=$checkout
--Framework.CD
/cd/ordaxis.iso
end" "CD on the command line, value apart"

mkdir -p "$scratch/home/share/Vantorel"
printf '[Framework]\nCD=/cd/ordaxis.iso\n' >"$scratch/home/share/Vantorel/settings.conf"
run
expect_called Vantorel "cwd=$checkout
end" "CD in the settings file"
# A CD key of another section is not the CD.
printf '[Framework.Screen]\nCD=1\n' >"$scratch/home/share/Vantorel/settings.conf"
run
expect_called Vantorel "$on_synthetic
end" "CD key of another section"
rm "$scratch/home/share/Vantorel/settings.conf"

# Portable mode: the settings file in the working directory (run.sh's own folder).
touch "$checkout/portable.txt"
printf '[Framework]\nCD=/cd/ordaxis.iso\n' >"$checkout/Vantorel_settings.conf"
run
expect_called Vantorel "cwd=$checkout
end" "CD in the portable settings file"
rm "$checkout/portable.txt" "$checkout/Vantorel_settings.conf"

mkdir -p "$checkout/data"
touch "$checkout/data/cd.iso"
run
expect_called Vantorel "cwd=$checkout
end" "CD at the default path"
rm "$checkout/data/cd.iso"

# Another program: only it is built, and it gets exactly the arguments after its name.
run --program Vantorel_ImageDump "PCK:a.pck:a.tab:2" out.png
[ "$status" -eq 0 ] || fail "--program ended with $status: $err"
expect_called cmake "$release_build
Vantorel_ImageDump
--
-j$(nproc)
end" "--program"
expect_called Vantorel_ImageDump "cwd=$checkout
PCK:a.pck:a.tab:2
out.png
end" "--program"
expect_called vantorel_synthetic_cd "" "--program"
expect_called Vantorel "" "--program"

# Only a bare program name of the build.
for name in ../bin/Vantorel /usr/bin/env "Vantorel Extra"; do
  run --program "$name"
  [ "$status" -eq 2 ] || fail "--program \"$name\" ended with $status"
  grep -q "bare name" <<<"$err" || fail "--program \"$name\" gives no reason: $err"
  expect_called cmake "" "--program \"$name\""
done

finish
