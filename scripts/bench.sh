#!/usr/bin/env bash
# Builds ordo and runs every benchmark; each prints its figures and ratios.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
for b in "$root"/build/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
for m in "$root"/bench/bench_*.m; do
  [ -f "$m" ] || continue
  echo "== $(basename "$m" .m)"
  (cd "$root/bench" && octave-cli --norc --no-history --quiet --no-window-system \
     --eval "addpath('$root/build/mex'); $(basename "$m" .m)")
done
for s in "$root"/bench/bench_*.sh; do
  [ -f "$s" ] || continue
  echo "== $(basename "$s" .sh)"
  bash "$s" "$root/build"
done
