#!/usr/bin/env bash
# ordomin with and without its ranking model on the 24 noiseless BBOB
# functions (bench/bbob/run_bbob.py): aRT per function and dimension at 1e-8
# and 1e-3, plain, model and their ratio, and the ECDF plot, in
# <build>/bench/bbob/run. ORDO_BBOB_ARGS replaces the default settings, for
# example ORDO_BBOB_ARGS='--dims 2,5,10 --instances 1-5'.
#   bench/bench_bbob.sh <build folder>
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
ls "$build"/python/ordo_bbob*.so >/dev/null 2>&1 || { echo "no ordo_bbob module in $build/python: skipped"; exit 0; }
# shellcheck disable=SC2086
/usr/bin/python3 "$(dirname "$0")/bbob/run_bbob.py" --build "$build" ${ORDO_BBOB_ARGS:---dims 2,5 --instances 1-5}
