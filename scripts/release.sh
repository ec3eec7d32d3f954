#!/usr/bin/env bash
# Makes a release without network access: builds the CMake tree (the
# reference for the package test), writes dist/ordo-<version>.tar.gz, installs
# and tests that very tarball (tests/package/test_package.sh), and prints the
# SHA-256 checksums, also written to dist/SHA256SUMS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "warning: the working tree has uncommitted changes, and the tarball will hold them" >&2
fi
"$root/scripts/build.sh"
tarball=$("$root/scripts/package.sh" "$root/dist")
bash "$root/tests/package/test_package.sh" "$root/build/mex" "$tarball"
(cd "$root/dist" && sha256sum "$(basename "$tarball")" > SHA256SUMS && cat SHA256SUMS)
