#!/usr/bin/env bash
# The web build's tests: the headless runner built for node plays the
# recorded seeded game and must print exactly what the native runner prints;
# then the page is driven in Debian's headless Chromium (page-test.mjs).
#   tests/web/run.sh PAGE_DIR NODE_RUNNER_JS NATIVE_HEXRISE SHOT_DIR
# Prints one line a check and, last, "N passed, N failed".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
page="$1" runner="$2" native="$3" shots="$4"
cache="${HEXRISE_WEB_CACHE:-$HOME/.cache/hexrise-web}"
playwright_version=1.66.1

missing=()
for p in chromium npm; do
    command -v "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "web tests: installing ${missing[*]}" >&2
    SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}" >&2
fi
pw="$cache/playwright-core-$playwright_version"
if [ ! -d "$pw/node_modules/playwright-core" ]; then
    mkdir -p "$pw"
    npm install --prefix "$pw" --no-audit --no-fund --silent "playwright-core@$playwright_version" >&2
fi

passed=0
failed=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
script="$root/tests/data/scenario/seeded-game.txt"
mkdir -p "$work/native" "$work/node"
"$native" --headless --seed 2024 --data-dir "$work/native" --script "$script" > "$work/native.out" 2>/dev/null
node --no-experimental-fetch "$runner" --headless --seed 2024 --data-dir "$work/node" --script "$script" \
    > "$work/node.out" 2>/dev/null
if [ -s "$work/native.out" ] && cmp -s "$work/native.out" "$work/node.out"; then
    echo "ok   the runner built for node plays the seeded game to the native runner's dump, byte for byte"
    passed=$((passed + 1))
else
    echo "FAIL the runner built for node and the native one differ on the seeded game"
    diff <(tr ',' '\n' < "$work/native.out") <(tr ',' '\n' < "$work/node.out") | head -n 10 || true
    failed=$((failed + 1))
fi

mkdir -p "$shots"
set +e
NODE_PATH="$pw/node_modules" node "$root/tests/web/page-test.mjs" "$page" "$shots" | tee "$work/page.log"
set -e
counts="$(tail -n 1 "$work/page.log")"
p="$(echo "$counts" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1/p')"
f="$(echo "$counts" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\2/p')"
if [ -z "$p" ]; then p=0; f=$((${f:-0} + 1)); fi
passed=$((passed + p))
failed=$((failed + f))
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
