#!/usr/bin/env bash
# How scripts/run starts the sample backend: on the port asked, handing on the address the backend
# itself reports; and on a port another program holds (here a sample backend left from an earlier
# run) it stops with the backend's message instead of leaving the app to talk to that program.
#   run_script_test.sh BIN_DIR
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="$1"
work="$(mktemp -d -t veltaro-run-check-XXXXXX)"
first="" second=""
cleanup() {
  local pid
  for pid in $first $second; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "run script check: $*" >&2
  exit 1
}

# shellcheck source=../../scripts/run
source "$root/scripts/run"
set +e
head -c 32 /dev/urandom | base64 >"$work/key"

# Any free port: the address is the one the backend names.
start_sample_backend "$bin" 0 "$work/key" "$work/cloud.sqlite" "$work" 2>"$work/first.err" ||
  fail "the backend did not start: $(cat "$work/first.err")"
first="$backend"
[[ "$backend_url" =~ ^http://127\.0\.0\.1:([0-9]+)$ ]] || fail "no address: '$backend_url'"
port="${BASH_REMATCH[1]}"
[[ "$(curl -s "$backend_url/healthz")" == '{"status":"ok"}' ]] || fail "$backend_url does not answer"

# That port again: the second backend cannot listen, and the start fails with its message.
start_sample_backend "$bin" "$port" "$work/key" "$work/cloud.sqlite" "$work" 2>"$work/second.err"
status=$?
second="$backend"
[[ "$status" -eq 1 ]] || fail "a start on a taken port did not fail (url '$backend_url')"
[[ -z "$backend" && -z "$backend_url" ]] || fail "a failed start left '$backend' '$backend_url'"
grep -q "cannot listen on 127.0.0.1:$port: the port is taken by another program" \
  "$work/second.err" || fail "no word of the taken port: $(cat "$work/second.err")"
grep -q "The sample backend did not start on 127.0.0.1:$port" "$work/second.err" ||
  fail "scripts/run said nothing: $(cat "$work/second.err")"
kill -0 "$first" 2>/dev/null || fail "the first backend is gone"
echo "run script check: ok"
