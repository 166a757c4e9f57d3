#!/usr/bin/env bash
# The layer check against a global setup context: on a copy of the tree's sources it passes
# as they are, fails for each kind of global context put into one file, and still passes for
# code that only hands the context around; and against a changeable context outside the code
# that builds it.
set -uo pipefail
source_root=${1:?usage: check_layers_test.sh <source tree>}
work=$(mktemp -d "${TMPDIR:-/tmp}/mossel-layers.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools"
cp "$source_root/tools/check-layers.sh" "$work/tools/"
for dir in app wizard windows actions model support registry payload; do
  cp -r "$source_root/$dir" "$work/$dir"
done

failures=0
check() {  # expected exit (0 or 1), file, line to append, what it is[, what the refusal says]
  local expected=$1 file=$2 line=$3 what=$4 says=${5:-global setup context}
  cp "$work/$file" "$work/$file.orig"
  printf '%s\n' "$line" >> "$work/$file"
  "$work/tools/check-layers.sh" "$work" > "$work/out" 2>&1
  local status=$?
  mv "$work/$file.orig" "$work/$file"
  if [ "$status" != "$expected" ]; then
    echo "FAIL: $what ($file): exit $status, expected $expected"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  elif [ "$expected" = 1 ] && ! grep -q "^layers: $file:.*$says" "$work/out"; then
    echo "FAIL: $what ($file): the message does not name the file"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

if ! "$work/tools/check-layers.sh" "$work" > "$work/out" 2>&1; then
  echo "FAIL: the clean copy does not pass"
  sed 's/^/  /' "$work/out"
  exit 1
fi
echo "ok: the clean copy passes"

check 1 model/context.cpp 'SetupContext* currentContext = nullptr;' "the former global, defined"
check 1 actions/install_steps.cpp 'static const char* name() { return currentContext->displayName; }' \
  "the former global, used"
check 1 model/context.h 'extern SetupContext* liveContext;' "an extern declaration"
check 1 app/driver.cpp 'extern const SetupContext& theContext;' "an extern reference"
check 1 windows/background.cpp 'const SetupContext* activeContext = nullptr;' \
  "a variable at file scope"
check 1 wizard/wizard.cpp '    static SetupContext* remembered = nullptr;' "a static variable"
check 1 support/text.cpp 'static SetupContext* cached;' "a static in the support layer"
check 0 model/context.h 'SetupContext* contextOf(HWND window);' "a function that returns one"
check 0 actions/install_steps.h 'void installAll(const SetupContext& context, const SetupContext* other);' \
  "parameters"

# Outside the code that builds it, the context is handed on as a constant.
changeable="changeable setup context"
check 1 actions/findmenu.cpp 'static unsigned probe(SetupContext& context) { return context.productCount; }' \
  "a changeable reference in the engine" "$changeable"
check 1 wizard/wizard.cpp 'static void probe(SetupContext  *context);' \
  "a changeable pointer in the windows" "$changeable"
check 1 app/driver.h 'void probe(const SetupContext& shown, SetupContext &changed);' \
  "a changeable one beside a constant one" "$changeable"
check 1 actions/removal.cpp 'static void probe(const SetupContext& c) { const_cast<SetupContext&>(c).selected[0] = 0; }' \
  "a constant one cast changeable" "$changeable"
check 0 model/context.cpp 'static void fill(SetupContext& context) { context.selected[0] = 1; }' \
  "the code that builds the context"
check 0 app/start.cpp '// A SetupContext& named in a comment.' "a comment"

[ "$failures" = 0 ] || exit 1
