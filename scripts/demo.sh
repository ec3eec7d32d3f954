#!/usr/bin/env bash
# Builds ordo and runs a demo:
#   scripts/demo.sh            ordomin minimizes a 10-D rotated ellipsoid with and without the
#                              ranking model; prints the evaluations, plots build/ordomin_demo.png
#   scripts/demo.sh ranking    a ranking model trained in Octave ranks points it has never seen
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo=${1:-ordomin}
case "$demo" in
  ordomin) run="png_file = '$root/build/ordomin_demo.png'; demo_ordomin" ;;
  ranking) run="demo_ranking" ;;
  *) echo "usage: $0 [ordomin|ranking]" >&2; exit 2 ;;
esac
"$root/scripts/build.sh"
cd "$root/examples"
octave-cli --norc --no-history --quiet --no-window-system \
  --eval "addpath('$root/build/mex'); $run"
