#!/usr/bin/env bash
# Makes a release without network access: checks that NEWS.md and
# CITATION.cff name the version in VERSION, builds the CMake tree (the
# reference for the package test), writes dist/ordo-<version>.tar.gz, installs
# and tests that very tarball (tests/package/test_package.sh), and prints its
# SHA-256 checksum, also written to dist/SHA256SUMS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "warning: the working tree has uncommitted changes, and the tarball will hold them" >&2
fi
version=$(head -n 1 "$root/VERSION" | tr -d '[:space:]')
# The version is held in VERSION; the release notes and the citation must agree.
grep -q "^version: \"$version\"\$" "$root/CITATION.cff" || { echo "CITATION.cff does not give version $version" >&2; exit 1; }
grep -q "^# ordo $version\$" "$root/NEWS.md" || { echo "NEWS.md has no section '# ordo $version'" >&2; exit 1; }
"$root/scripts/build.sh"
tarball=$("$root/scripts/package.sh" "$root/dist")
bash "$root/tests/package/test_package.sh" "$root/build/mex" "$tarball"
(cd "$root/dist" && sha256sum "$(basename "$tarball")" > SHA256SUMS && cat SHA256SUMS)
