#!/usr/bin/env bash
# Builds the Debian package: a Release build with Debian's hardening flags,
# the programs in /usr/games as Debian keeps games, packed by CPack with the
# library dependencies dpkg-shlibdeps finds. Prints the package's path.
# Usage: tools/package.sh [OUT_DIR]   (default build-package)
set -euo pipefail
KARTH_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$KARTH_ROOT/build-package}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
. "$KARTH_ROOT/tools/setup.sh"
install_missing $KARTH_PLAY_PACKAGES $KARTH_PACKAGE_PACKAGES
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    build "$out/build" Release -DKARTH_TESTS=OFF -DCMAKE_INSTALL_BINDIR=games >&2
rm -f "$out"/karthmoor_*.deb
log="$out/cpack.log"
(cd "$out/build" && cpack -B "$out" >"$log" 2>&1) || { cat "$log" >&2; exit 1; }
ls "$out"/karthmoor_*.deb
