#!/usr/bin/env bash
# Installs the Debian packages that building and testing ordo need, if any is missing.
set -euo pipefail

# The Python module: Debian's python3 with numpy and pybind11; pytest and
# scikit-learn for its tests; pip, setuptools and wheel for pip install.
# gnuplot and fonts: the demo's plot, drawn without a display.
packages=(build-essential cmake libgtest-dev octave liboctave-dev libsvm-tools python3
          python3-dev python3-numpy python3-pybind11 pybind11-dev python3-pytest python3-sklearn
          python3-pip python3-setuptools python3-wheel python3-venv
          libeigen3-dev python3-distributed python3-matplotlib python3-pandas
          gnuplot-nox fonts-freefont-otf)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
