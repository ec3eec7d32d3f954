#!/usr/bin/env bash
# Builds ordo and runs the demo: a ranking model trained in Octave ranks points it has never seen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
cd "$root/examples"
octave-cli --norc --no-history --quiet --no-window-system \
  --eval "addpath('$root/build/mex'); demo_ranking"
