#!/bin/sh
# Runs refuse_before_touching.m with this process's address space bounded to
# half of what the system can give (at least 4 GiB), so that a call that is
# wrongly let through fails to allocate instead of filling the machine.
# usage: run_refusal.sh <octave-cli> <folder of the modules>
set -eu
octave=$1
mexdir=$2
here=$(cd "$(dirname "$0")" && pwd)
kib=$(awk '/^MemAvailable:/ {a = $2} /^SwapFree:/ {s = $2} END {print a + s}' /proc/meminfo)
limit=$((kib / 2))
[ "$limit" -ge 4194304 ] || limit=4194304
ulimit -v "$limit"
export ORDO_ADDRESS_LIMIT_KIB="$limit"
exec "$octave" --norc --no-history --quiet --no-window-system \
  --eval "addpath('$mexdir'); addpath('$here'); exit(refuse_before_touching())"
