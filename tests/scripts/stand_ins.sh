# Sourced by the script tests: a scratch copy of one of the checkout's scripts, with stand-ins
# for the package installer, cmake and whatever else a test puts on the path, each writing down
# how it was called.

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
checkout="$scratch/checkout"
calls="$scratch/calls"
mkdir -p "$checkout/scripts" "$scratch/stubs" "$scratch/home" "$calls"
failures=0

# A stand-in at path that writes its working directory and arguments (one a line, then "end")
# to calls/NAME, after what is there, and then runs body.
stub() {
  local path="$1" name="$2" body="${3:-}"
  cat >"$path" <<STUB
#!/usr/bin/env bash
{ echo "cwd=\$PWD"; for a in "\$@"; do echo "\$a"; done; echo "end"; } >>"$calls/$name"
$body
STUB
  chmod +x "$path"
}

# Copies SOURCE_DIR/SCRIPT into the scratch checkout, with stand-ins for the package installer
# and cmake.
copy_script() {
  script="$1"
  cp "$(cd "$2" && pwd)/$script" "$checkout/$script"
  stub "$checkout/scripts/install-deps.sh" install-deps
  stub "$scratch/stubs/cmake" cmake
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# The calls of one stand-in since the last run, as one text ("" when it was not called).
called() { cat "$calls/$1" 2>/dev/null || true; }
expect_called() {
  local name="$1" expected="$2" what="$3"
  local actual
  actual="$(called "$name")"
  if [ "$actual" != "$expected" ]; then
    fail "$what: $name was called as"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
  fi
}

# Runs the script with these arguments from another directory, with the stand-ins first on the
# path and a home of its own; its exit code, standard output and error are kept.
status=0
out=""
err=""
run() {
  rm -f "$calls"/*
  set +e
  (cd "$scratch" && PATH="$scratch/stubs:$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/share" \
    "$checkout/$script" "$@" >"$scratch/out" 2>"$scratch/err")
  status=$?
  set -e
  out="$(cat "$scratch/out")"
  err="$(cat "$scratch/err")"
}

# Ends the test: 1 with the number of failures, else 0.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$script: $failures failures" >&2
    exit 1
  fi
  echo "$script: every case passed"
}
