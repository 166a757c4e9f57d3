#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quick when all is there.
set -euo pipefail

packages=(
  cmake make g++ googletest
  g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686
  wine wine32:i386 wine64
  xvfb xauth x11-utils imagemagick
  mscompress icoutils osslsigncode openssl time
  clang python3-yaml python3-jsonschema
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

updated=0
install() {
  echo "bootstrap: installing $*"
  if [ "$(id -u)" -ne 0 ]; then
    echo "bootstrap: these packages are missing and installing them needs root: $*" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  [ $updated = 1 ] || apt-get update -q
  updated=1
  apt-get install -y -q --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || install "${missing[@]}"

# libFuzzer comes with clang's runtime, whose package name carries the clang version on some
# Debian releases (libclang-rt-14-dev), is the default clang's libclang-rt-dev on others, and
# is part of libclang-common-N-dev on older ones. Take the one of the installed clang.
clang_major=$(clang -dumpversion | cut -d. -f1)
installed "libclang-rt-$clang_major-dev" && exit 0
fuzzer_links() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null >/dev/null 2>&1
}
fuzzer_links && exit 0
for p in "libclang-rt-$clang_major-dev" libclang-rt-dev; do
  if [ $updated = 0 ] && [ "$(id -u)" -eq 0 ]; then apt-get update -q; updated=1; fi
  if apt-cache show "$p" >/dev/null 2>&1; then
    install "$p"
    break
  fi
done
fuzzer_links || { echo "bootstrap: clang's libFuzzer runtime is missing" >&2; exit 1; }
