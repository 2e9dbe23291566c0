#!/usr/bin/env bash
# The web build's tests: the headless runner built for node plays the
# recorded seeded game and must print exactly what the native runner prints;
# then the page is driven in Debian's headless Chromium (page-test.mjs,
# session-test.mjs, gameid-test.mjs) and audited with Lighthouse and axe-core (audit.mjs).
#   tests/web/run.sh PAGE_DIR NODE_RUNNER_JS NATIVE_HEXRISE SHOT_DIR
#   HEXRISE_AUDIT=0 leaves out the audits (Lighthouse, axe-core)
# Prints one line a check and, last, "N passed, N failed".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
page="$1" runner="$2" native="$3" shots="$4"
cache="${HEXRISE_WEB_CACHE:-$HOME/.cache/hexrise-web}"
playwright_version=1.66.1
# Lighthouse 13 wants a newer node than Debian's.
lighthouse_version=12.2.3
axe_version=4.14.1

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
pw="$cache/browser-tests-pw$playwright_version-lh$lighthouse_version-axe$axe_version"
if [ ! -f "$pw/installed" ]; then
    mkdir -p "$pw"
    npm install --prefix "$pw" --no-audit --no-fund --silent --save-exact "playwright-core@$playwright_version" \
        "lighthouse@$lighthouse_version" "@axe-core/playwright@$axe_version" >&2
    touch "$pw/installed"
fi

passed=0
failed=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
script="$root/tests/data/scenario/seeded-game.txt"
# The seeded game, and the same taps on a game dealt from its ID.
for game in "seeded game" "game EMHKD-TPX6K"; do
    extra=()
    [ "$game" = "seeded game" ] || extra=(--game "${game#game }")
    rm -rf "$work/native" "$work/node"
    mkdir -p "$work/native" "$work/node"
    "$native" --headless --seed 2024 "${extra[@]}" --data-dir "$work/native" --script "$script" \
        > "$work/native.out" 2>/dev/null
    node --no-experimental-fetch "$runner" --headless --seed 2024 "${extra[@]}" --data-dir "$work/node" \
        --script "$script" > "$work/node.out" 2>/dev/null
    if [ -s "$work/native.out" ] && cmp -s "$work/native.out" "$work/node.out"; then
        echo "ok   the runner built for node plays the $game to the native runner's dump, byte for byte"
        passed=$((passed + 1))
    else
        echo "FAIL the runner built for node and the native one differ on the $game"
        diff <(tr ',' '\n' < "$work/native.out") <(tr ',' '\n' < "$work/node.out") | head -n 10 || true
        failed=$((failed + 1))
    fi
done

mkdir -p "$shots"
# Each browser script prints its checks and, last, its counts.
browser_script() {
    set +e
    NODE_PATH="$pw/node_modules" node "$@" | tee "$work/script.log"
    set -e
    local counts p f
    counts="$(tail -n 1 "$work/script.log")"
    p="$(echo "$counts" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1/p')"
    f="$(echo "$counts" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\2/p')"
    if [ -z "$p" ]; then p=0; f=$((${f:-0} + 1)); fi
    passed=$((passed + p))
    failed=$((failed + f))
}
browser_script "$root/tests/web/page-test.mjs" "$page" "$shots"
browser_script "$root/tests/web/session-test.mjs" "$page" "$shots"
browser_script "$root/tests/web/gameid-test.mjs" "$page" "$shots"
if [ "${HEXRISE_AUDIT:-1}" = 0 ]; then
    echo "audits (Lighthouse, axe-core) skipped (HEXRISE_AUDIT=0)"
else
    browser_script "$root/tests/web/audit.mjs" "$page" "$pw/node_modules/lighthouse/cli/index.js"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
