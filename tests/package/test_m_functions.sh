#!/usr/bin/env bash
# A function written in .m code takes one line in sources.txt: in a copy of
# the tree with a made-up one (a folder mprobe/ with mprobe.m, a private
# helper and tests/octave/test_mprobe.m), the CMake build must refuse it until
# sources.txt lists it; then scripts/package.sh must list it in INDEX and ship
# it, its helper and its test with the version filled in, and make.m and the
# CMake build must copy it beside the modules. A header of a listed folder
# that sources.txt leaves out stops the CMake build too.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir "$tree"
for entry in "$root"/*; do
  case $(basename "$entry") in build*|dist) ;; *) cp -r "$entry" "$tree/" ;; esac
done
version=$(head -n 1 "$root/VERSION" | tr -d '[:space:]')

mkdir -p "$tree/mprobe/private"
printf '%% MPROBE  Twice its input (ordo @ORDO_VERSION@).\nfunction y = mprobe (x)\n  y = twice (x);\nend\n' > "$tree/mprobe/mprobe.m"
printf 'function y = twice (x)\n  y = 2 * x;\nend\n' > "$tree/mprobe/private/twice.m"
printf '%%!assert (mprobe (3), 6)\n' > "$tree/tests/octave/test_mprobe.m"

fail() { echo "FAILED: $*" >&2; exit 1; }
if cmake -S "$tree" -B "$work/unlisted" -DORDO_TESTS=OFF -DORDO_BENCH=OFF >"$work/unlisted.log" 2>&1; then
  fail "CMake accepted a function folder that sources.txt does not list"
fi
grep -q "does not list the function mprobe/" "$work/unlisted.log" || fail "CMake's refusal does not name mprobe/"
printf '\nmcode     mprobe\n' >> "$tree/sources.txt"
touch "$tree/common/probe_only.hpp"
if cmake -S "$tree" -B "$work/unlisted" -DORDO_TESTS=OFF -DORDO_BENCH=OFF >"$work/unlisted.log" 2>&1; then
  fail "CMake accepted a header that sources.txt does not list"
fi
grep -q "common/probe_only.hpp" "$work/unlisted.log" || fail "CMake's refusal does not name the header"
rm "$tree/common/probe_only.hpp"
echo "CMake: an unlisted function or header is refused"
tarball=$("$tree/scripts/package.sh" "$work/dist")
mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
pkgdir="$work/unpacked/ordo-$version"
grep -qx ' mprobe' "$pkgdir/INDEX" || fail "INDEX does not list mprobe"
grep -qx ' ordofit' "$pkgdir/INDEX" || fail "INDEX lost ordofit"
grep -q "(ordo $version)" "$pkgdir/inst/mprobe.m" || fail "inst/mprobe.m is missing or has no version"
[ -f "$pkgdir/inst/private/twice.m" ] || fail "inst/private/twice.m is missing"
[ -f "$pkgdir/inst/test/test_mprobe.m" ] || fail "inst/test/test_mprobe.m is missing"
[ ! -e "$pkgdir/src/mprobe" ] || fail "mprobe has sources in src/"
echo "package: mprobe listed and shipped"

cd "$work"
octave-cli --norc --no-history --quiet --no-window-system --eval "
  addpath ('$tree');
  make ('outdir', '$work/out', 'mprobe');
  addpath ('$work/out');
  assert (mprobe (3), 6);
  assert (! isempty (strfind (get_help_text ('mprobe'), '(ordo $version)')));
  disp ('make.m: mprobe copied with its helper');"

cmake -S "$tree" -B "$work/build" -DORDO_TESTS=OFF -DORDO_BENCH=OFF >/dev/null
grep -q "(ordo $version)" "$work/build/mex/mprobe.m" || fail "CMake did not copy mprobe.m with the version"
[ -f "$work/build/mex/private/twice.m" ] || fail "CMake did not copy private/twice.m"
echo "CMake: mprobe copied with its helper"
