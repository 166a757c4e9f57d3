#!/usr/bin/env bash
# tools/check-layers.sh on a copy of the source tree: the copy as it is passes, and each
# line injected into app/ below fails it or passes it as the table says. The real tree is
# never touched.
set -uo pipefail
source_root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

clean="$work/clean"
mkdir "$clean"
for dir in app wizard windows actions model support registry payload tools; do
  cp -r "$source_root/$dir" "$clean/$dir"
done

check() { "$clean/tools/check-layers.sh" "$1" > "$work/out" 2>&1; }

if check "$clean"; then
  grep -q "every include points down" "$work/out" || fail "the clean copy passed without saying so"
else
  fail "the clean copy fails: $(cat "$work/out")"
fi

# verdict | file | line appended to it
cases=(
  "fails|app/driver.cpp|static bool probe() { return InstallOptionsPage::checkPath(\"C:\"); }"
  "fails|app/driver.cpp|static void probe() { ProxyPage :: refresh (nullptr); }"
  "fails|app/driver.h|inline int probe() { return WizardPanelPage::defaultColour(); }"
  "fails|app/uninstaller.cpp|static bool probe() { return LicencePage::accepted(); }"
  "passes|app/driver.cpp|static int probe() { return InstallOptionsPage::kPathEdit; }"
  "passes|app/driver.cpp|static void probe(InstallPlan& p) { InstallOptionsPage page(nullptr, 0, p); }"
  "passes|wizard/install_options_page.cpp|static bool probe() { return ProxyPage::refresh(); }"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r verdict file text <<< "$entry"
  copy="$work/case"
  rm -rf "$copy" && cp -r "$clean" "$copy"
  printf '%s\n' "$text" >> "$copy/$file"
  if check "$copy"; then
    [ "$verdict" = passes ] || fail "$file: not refused: $text"
  else
    if [ "$verdict" = passes ]; then
      fail "$file: refused: $text: $(cat "$work/out")"
    elif ! grep -q "layers: $file:[0-9]* calls a page's own function" "$work/out"; then
      fail "$file: refused without naming the call: $(cat "$work/out")"
    fi
  fi
done

[ $failures = 0 ] && echo "layers_test: the clean tree passes, every injected call is judged"
exit $((failures > 0))
