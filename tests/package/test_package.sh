#!/usr/bin/env bash
# The Octave package from end to end: builds the tarball with
# scripts/package.sh (or takes the one given), installs it with
# pkg install -local into a temporary prefix, in an Octave session that has
# never seen the source tree, and checks it there (check_installed.m):
# every function called, its help, the same bits as the CMake build's
# modules in <mex-dir>, pkg test ordo, pkg uninstall. The user's package
# lists must be left as they were.
#   tests/package/test_package.sh <mex-dir> [tarball]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mexdir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -ge 2 ]; then
  tarball=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
else
  tarball=$("$root/scripts/package.sh" "$work/dist")
fi
mkdir "$work/run"
cp "$root"/tests/package/*.m "$work/run/"
cd "$work/run"
octave=(octave-cli --norc --no-history --quiet --no-window-system)

# The lists an ordinary pkg install would write to.
user_lists=$("${octave[@]}" --eval 'disp (pkg ("local_list")); disp (pkg ("global_list"))' 2>/dev/null)
fingerprint() { while read -r list; do md5sum "$list" 2>/dev/null || echo "absent $list"; done <<<"$user_lists"; }
before=$(fingerprint)

"${octave[@]}" --eval "addpath ('$mexdir'); reference = package_cases (); save ('-binary', '$work/reference.bin', 'reference');"
"${octave[@]}" --eval "exit (check_installed ('$tarball', '$work/reference.bin', '$work/prefix', '$root'))"

if [ "$(fingerprint)" != "$before" ]; then
  echo "FAILED: the package test changed the user's package lists:" >&2
  echo "$user_lists" >&2
  exit 1
fi
echo "the user's package lists are unchanged"
