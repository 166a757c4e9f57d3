#!/usr/bin/env bash
# tools/wine-test.sh hands out the prefixes of the pool: two tests that ctest gave other
# prefixes run at once, each in its own; two in the same prefix (or both without one,
# as under a ctest run without the resource spec) run one after the other. With more than
# one prefix in use, each test gets an X display other than the caller's. Each keeps to the
# core of its slot.
# Runs no Wine program: the prefixes are empty folders marked as made.
set -uo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export MOSSEL_BUILD=$work/build
for p in wineprefix wineprefix-1 wineprefix-2; do
  mkdir -p "$MOSSEL_BUILD/$p" && touch "$MOSSEL_BUILD/$p/.mossel-ready-3"
done
unset MOSSEL_WINE_SLOT MOSSEL_WINE_JOBS
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# until_true SECONDS command...: polls the command until it succeeds or the time is up.
until_true() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -lt $deadline ] || return 1; sleep 0.05; done
}
# A process waits for the lock of the prefix (a blocked request in /proc/locks).
waits_for_lock() { grep -q -- "->.*:$(stat -c %i "$1") " /proc/locks; }

# start NAME GROUP: a test that records its prefix, says it is in, and stays until told.
start() {
  local name=$1 group=$2
  (
    if [ -n "$group" ]; then export CTEST_RESOURCE_GROUP_0_WINEPREFIX="id:$group,slots:1"
    else unset CTEST_RESOURCE_GROUP_0_WINEPREFIX; fi
    exec "$tools/wine-test.sh" sh -c 'echo "$WINEPREFIX" > "$0.prefix"; touch "$0.in";
      while [ ! -f "$0.go" ]; do sleep 0.05; done' "$work/$name"
  ) &
  pids+=($!)
}

#      first  second  same prefix  at once
cases=(
  "p0     p1      no           yes"
  "p1     p0      no           yes"
  "-      -       yes          no"
  "p1     p1      yes          no"
  "-      p0      yes          no"
)
n=0
for c in "${cases[@]}"; do
  read -r ga gb same together <<<"$c"
  n=$((n + 1)); a=case$n-a; b=case$n-b
  [ "$ga" = - ] && ga=""; [ "$gb" = - ] && gb=""
  pids=()
  start "$a" "$ga"
  until_true 60 test -f "$work/$a.in" || { fail "case $n: the first test never started"; continue; }
  start "$b" "$gb"
  lock="$(cat "$work/$a.prefix").inuse"
  if [ "$together" = yes ]; then
    until_true 60 test -f "$work/$b.in" || fail "case $n: the second test did not run beside the first"
  else
    # Either it waits for the lock, or it got in beside the first (the fault).
    waits_or_in() { waits_for_lock "$lock" || [ -f "$work/$b.in" ]; }
    if ! until_true 60 waits_or_in; then
      fail "case $n: the second test neither waited nor ran"
    elif [ -f "$work/$b.in" ]; then
      fail "case $n: the second test ran while the first held the prefix"
    fi
  fi
  touch "$work/$a.go" "$work/$b.go"
  until_true 60 test -f "$work/$b.in" || fail "case $n: the second test never ran"
  for p in "${pids[@]}"; do wait "$p" || fail "case $n: a test exited with $?"; done
  if [ "$same" = yes ]; then
    cmp -s "$work/$a.prefix" "$work/$b.prefix" || fail "case $n: the tests ran in different prefixes"
  else
    cmp -s "$work/$a.prefix" "$work/$b.prefix" && fail "case $n: the tests shared a prefix"
  fi
  echo "case $n ($ga/$gb): $(cat "$work/$a.prefix") and $(cat "$work/$b.prefix")"
done
pids=()

# The display: the caller's with one prefix, a server of the test's own with more.
for jobs in 1 2; do
  shown=$(MOSSEL_WINE_JOBS=$jobs DISPLAY=:4242 CTEST_RESOURCE_GROUP_0_WINEPREFIX=id:p1,slots:1 \
          "$tools/wine-test.sh" sh -c 'echo "$DISPLAY"')
  if [ $jobs = 1 ]; then
    [ "$shown" = :4242 ] || fail "one prefix: the test had display '$shown', not the caller's"
  else
    [ -n "$shown" ] && [ "$shown" != :4242 ] || fail "two prefixes: the test had display '$shown'"
  fi
done
# The core: a test, and so its Wine server and display, keeps to that of its slot.
cores=$(nproc)
for slot in 0 1 2; do
  allowed=$(CTEST_RESOURCE_GROUP_0_WINEPREFIX=id:p$slot,slots:1 MOSSEL_WINE_JOBS=1 \
            "$tools/wine-test.sh" sh -c 'sed -n "s/^Cpus_allowed_list:[[:space:]]*//p" /proc/self/status')
  [ "$allowed" = "$((slot % cores))" ] ||
    fail "slot p$slot: the test could run on cores '$allowed', not on core $((slot % cores)) alone"
done
[ $failures = 0 ] && echo "wine_pool_test: all cases passed"
exit $((failures > 0))
