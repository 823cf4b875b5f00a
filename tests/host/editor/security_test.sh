#!/usr/bin/env bash
# The editor's guards seen from outside, with curl: the token, the Host header, the Origin of a change,
# one tab at a time, a clean stop on Ctrl-C. Usage: security_test.sh SKELVANE SOURCE_DIR WORK_DIR.
set -uo pipefail
skelvane=$1
source_dir=$2
work=$3
command -v curl >/dev/null || { echo "SKIPPED: curl is not installed (scripts/setup installs it)"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
"$skelvane" edit "$source_dir/examples/production/network.txt" >"$work/out" 2>"$work/err" &
editor=$!
trap 'kill -9 $editor 2>/dev/null' EXIT
for _ in $(seq 100); do
  [ -s "$work/out" ] && break
  sleep 0.1
done
address=$(head -1 "$work/out")
port=$(sed -E 's|^http://127\.0\.0\.1:([0-9]+)/.*|\1|' <<<"$address")
token=${address##*token=}
base="http://127.0.0.1:$port"
origin="Origin: $base"
failures=0

# expect STATUS WHAT CURL-ARGUMENTS...
expect() {
  local want=$1 what=$2
  shift 2
  local got
  got=$(curl -s -o "$work/body" -w '%{http_code}' "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: $got, expected $want ($(head -c 200 "$work/body"))"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

expect 200 "the printed address" "$address"
expect 403 "the page without the token" "$base/"
expect 403 "the page with a wrong token" "$base/?token=${token%?}x"
expect 403 "the state without the token" "$base/api/state"
expect 403 "the nodes without the token" "$base/api/nodes"
expect 403 "the meshes without the token" "$base/api/meshes"
expect 403 "a script of the page without the token" "$base/editor/editor.js"
expect 200 "a script of the page with the token's cookie" -H "Cookie: skelvane_edit_$port=$token" "$base/editor/editor.js"
expect 403 "a Host of another name (DNS rebinding)" -H "Host: evil.example:$port" "$address"
expect 403 "a Host of another port" -H "Host: 127.0.0.1:1" "$address"
expect 200 "Host localhost with the port" -H "Host: localhost:$port" "$address"
expect 403 "a POST without Origin" -d '{}' "$base/api/session?token=$token"
expect 403 "a POST from another site" -H "Origin: http://evil.example" -d '{}' "$base/api/session?token=$token"
expect 403 "a POST from another port" -H "Origin: http://127.0.0.1:1" -d '{}' "$base/api/session?token=$token"
expect 405 "a PUT" -X PUT -H "$origin" -d '{}' "$base/api/session?token=$token"
expect 200 "a POST from the editor's own page" -H "$origin" -d '{}' "$base/api/session?token=$token"
session=$(sed -E 's/.*"session":"([^"]+)".*/\1/' "$work/body")
expect 409 "a second tab while the first is in use" -H "$origin" -d '{}' "$base/api/session?token=$token"
expect 409 "a command without the tab's session" -H "$origin" -d '{"op":"redraw"}' "$base/api/command?token=$token"
expect 400 "a command that is no JSON" -H "$origin" -H "X-Editor-Session: $session" -d 'nonsense' \
  "$base/api/command?token=$token"
expect 202 "a command of the tab" -H "$origin" -H "X-Editor-Session: $session" -d '{"op":"redraw"}' \
  "$base/api/command?token=$token"
expect 409 "an answer to no question" -H "$origin" -H "X-Editor-Session: $session" \
  -d '{"serial":999,"answer":{}}' "$base/api/answer?token=$token"
expect 404 "a page file outside the page" "$base/editor/..%2F..%2Fetc%2Fpasswd?token=$token"

kill -INT $editor
wait $editor
status=$?
trap - EXIT
if [ $status -ne 0 ] || ! grep -q "skelvane: stopped" "$work/err"; then
  echo "FAIL: Ctrl-C: exit status $status; $(tail -2 "$work/err")"
  failures=$((failures + 1))
else
  echo "ok: Ctrl-C stops it"
fi
[ $failures -eq 0 ]
