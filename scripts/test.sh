#!/usr/bin/env bash
# Builds ordo and runs every test: host-free unit tests, the gateways through
# the stand-in host, the modules from GNU Octave, and a second build of the
# host-free tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"

cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DORDO_SANITIZE=ON >/dev/null
cmake --build "$root/build-sanitize" -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
(cd "$root/build-sanitize" && ctest --output-on-failure) || status=1
(cd "$root/build" && ctest --output-on-failure) || status=1
exit $status
