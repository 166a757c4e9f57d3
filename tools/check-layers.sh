#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer, or of another part of its
# own layer. The layers, top to bottom:
#   app                the driver, start, process entries, the uninstaller's main
#   windows | engine   wizard/ and windows/ | actions/ (installation actions and rollback)
#   model              context, product table, catalogue, the user's choices, proxy settings
#   support            support/, registry/ (the key wrapper), payload/ (resources, SZDD)
# Where one subject has a pure half and a half that calls the system, the pure half is
# <name>_rules.h/.cpp beside <name>.h/.cpp; it must not include <windows.h>, so that it
# builds natively for the sanitizers and the fuzzers.
# No product code keeps the setup context in a global: whoever needs it gets it as a
# parameter, constant outside the code that builds it. The application calls no page's own
# function.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

group() {
  case $1 in
    app) echo app ;;
    wizard|windows) echo windows ;;
    actions) echo engine ;;
    model) echo model ;;
    support|registry|payload) echo support ;;
    *) echo "" ;;
  esac
}
level() {
  case $1 in app) echo 4 ;; windows|engine) echo 3 ;; model) echo 2 ;; support) echo 1 ;; esac
}

bad=0
for dir in app wizard windows actions model support registry payload; do
  from=$(group "$dir")
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [ -f "$file" ] || continue
    while IFS= read -r included; do
      target=${included%%/*}
      to=$(group "$target")
      [ -n "$to" ] || continue
      if [ "$to" = "$from" ]; then continue; fi
      if [ "$(level "$to")" -lt "$(level "$from")" ]; then continue; fi
      echo "layers: $file ($from) includes $included ($to)"
      bad=1
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done
for file in */*_rules.h */*_rules.cpp; do
  [ -f "$file" ] || continue
  if grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<windows\.h>' "$file"; then
    echo "layers: $file is a pure half but includes <windows.h>"
    bad=1
  fi
done

# A global context: the name the former one had, an extern declaration, or a variable of the
# context's type at file scope (unindented) or static.
global_context='\bcurrentContext\b|\bextern[[:space:]].*\bSetupContext\b|^(static[[:space:]]+)?(const[[:space:]]+)?SetupContext[[:space:]]*[*&]?[[:space:]]*(const[[:space:]]+)?[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(=[^;]*)?;|^[[:space:]]*static[[:space:]]+(const[[:space:]]+)?SetupContext\b[^(]*;'
for dir in app wizard windows actions model support registry payload; do
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [ -f "$file" ] || continue
    while IFS= read -r hit; do
      echo "layers: $file:$hit keeps a global setup context"
      bad=1
    done < <(grep -nE "$global_context" "$file")
  done
done

# The context is made once, by the code that builds it (model/context.*; start() and the
# uninstaller set their one field on the object they made), and handed on as a constant:
# what a run changes lives in the engine's run object, so a signature tells what an action
# changes. A changeable reference or pointer to it anywhere else is refused; comments aside.
context_builders=" model/context.h model/context.cpp "
for dir in app wizard windows actions model support registry payload; do
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [ -f "$file" ] || continue
    case "$context_builders" in *" $file "*) continue ;; esac
    while IFS= read -r hit; do
      echo "layers: $file:${hit%%:*} takes a changeable setup context: ${hit#*:}"
      bad=1
    done < <(sed -E 's#//.*##; s/\bconst[[:space:]]+SetupContext[[:space:]]*[&*]//g' "$file" |
             grep -nE '\bSetupContext[[:space:]]*[&*]|const_cast[[:space:]]*<[[:space:]]*SetupContext\b')
  done
done

# The application builds the pages and hands them to the sheet; what a page checks or does is
# its own, reached by the sheet through its handlers. A call into a page's own function
# from app/ (`SomethingPage::function(`, a static or a qualified call) would make the
# application depend on one page's work: what both need belongs to the model.
for file in app/*.h app/*.cpp; do
  [ -f "$file" ] || continue
  while IFS= read -r hit; do
    echo "layers: $file:${hit%%:*} calls a page's own function: ${hit#*:}"
    bad=1
  done < <(grep -nE '\b[A-Za-z0-9_]*Page[[:space:]]*::[[:space:]]*[a-z_][A-Za-z0-9_]*[[:space:]]*\(' "$file")
done
[ $bad = 0 ] && echo "layers: every include points down"
exit $bad
