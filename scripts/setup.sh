#!/bin/sh
# Installs everything the native and the Windows (MinGW + Wine) builds and
# their tests need, on a Debian 12 machine, as root. When everything is in
# place it changes nothing and runs no package manager (it only asks dpkg
# what is installed); otherwise it says what it installs before it does.
set -eu

MINGW_PREFIX=${QUAYSHELL_MINGW_PREFIX:-/opt/quayshell-mingw}
PACKAGES="cmake ninja-build make g++ pkg-config dpkg-dev mingw-w64 g++-mingw-w64-x86-64-posix \
  wine64 xvfb xauth libyaml-dev nlohmann-json3-dev googletest libgtest-dev \
  clang libclang-rt-14-dev osslsigncode openssl python3 python3-jsonschema python3-yaml util-linux"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "setup: installing with apt-get:$missing"
  as_root apt-get update -q
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends $missing
fi

# libyaml for MinGW, built from Debian's own source package.
if [ ! -f "$MINGW_PREFIX/lib/libyaml.a" ]; then
  echo "setup: building libyaml for MinGW from Debian's source package into $MINGW_PREFIX"
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "setup: adding deb-src entries for the configured Debian archive"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types:.*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        as_root tee /etc/apt/sources.list.d/quayshell-deb-src.sources >/dev/null
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
        as_root tee /etc/apt/sources.list.d/quayshell-deb-src.list >/dev/null
    fi
    as_root apt-get update -q
  fi
  work=$(mktemp -d)
  (
    cd "$work"
    apt-get source -q --download-only libyaml >/dev/null
    dpkg-source -q -x libyaml_*.dsc src >/dev/null
    mkdir build && cd build
    cmake -S ../src -B . -DCMAKE_SYSTEM_NAME=Windows \
      -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix \
      -DCMAKE_INSTALL_PREFIX="$MINGW_PREFIX" -DBUILD_SHARED_LIBS=OFF \
      -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build . -j"$(nproc)" >/dev/null
    as_root cmake --install . >/dev/null
  )
  rm -rf "$work"
  echo "setup: libyaml for MinGW installed in $MINGW_PREFIX"
fi

# GoogleTest for MinGW, from Debian's sources in /usr/src/googletest.
if [ ! -f "$MINGW_PREFIX/lib/libgtest.a" ]; then
  echo "setup: building GoogleTest for MinGW from /usr/src/googletest into $MINGW_PREFIX"
  work=$(mktemp -d)
  cmake -S /usr/src/googletest -B "$work" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix \
    -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix \
    -DCMAKE_INSTALL_PREFIX="$MINGW_PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -Dgtest_disable_pthreads=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$work" -j"$(nproc)" >/dev/null
  as_root cmake --install "$work" >/dev/null
  rm -rf "$work"
  echo "setup: GoogleTest for MinGW installed in $MINGW_PREFIX"
fi

# nlohmann-json is header-only: the MinGW build uses Debian's headers.
exit 0
