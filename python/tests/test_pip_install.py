"""pip install --no-build-isolation of a copy of the source tree, with
Debian's setuptools and pybind11 and no network, into a temporary target:
the installed module imports from there and gives the same bits as the
module that CMake built."""
import json
import os
import shutil
import subprocess
import sys

import numpy as np

import ordo

from conftest import SOURCE_DIR

CASE = """
import json, struct, sys
import numpy as np
import ordo
rng = np.random.RandomState(5)
x = rng.uniform(-1, 1, (3, 20)); y = np.cos(x).sum(0); M = rng.uniform(-1, 1, (3, 3)); c = rng.uniform(0, 1, 3)
fit = ordo.ordofit(x, 3, 20, 500, 0.5, np.full(19, 8.0), 0, M, 1.2, 0.9, c, 1, 0, 0, 1)
reg = ordo.regrofit(x, y, 3, 20, 3000, 1e-4, 0.05, np.full(20, 4.0), 0, M, 1, 1, c, 1, 0, 0)
hexes = lambda v: np.atleast_1d(np.asarray(v, dtype=float)).ravel(order="F").astype(">f8").tobytes().hex()
print(json.dumps({"file": ordo.__file__, "build": ordo.build_info()["build"],
                  "outputs": [hexes(v) for v in fit + reg]}))
"""


def ignore_builds(folder, names):
    """Build trees and the like: a fresh checkout has none."""
    return [n for n in names if os.path.isdir(os.path.join(folder, n)) and
            (n == "build" or n.startswith("build-") or n in (".git", "dist", "__pycache__"))]


def run_case(pythonpath, cwd):
    """The case in a fresh interpreter that imports ordo from `pythonpath`
    (run in `cwd`, which holds no module named ordo)."""
    env = dict(os.environ, PYTHONPATH=pythonpath)
    out = subprocess.run([sys.executable, "-c", CASE], env=env, cwd=cwd, check=True, capture_output=True,
                         text=True).stdout
    return json.loads(out)


def test_pip_install_builds_the_same_module(tmp_path):
    tree, target = tmp_path / "tree", tmp_path / "target"
    shutil.copytree(SOURCE_DIR, tree, ignore=ignore_builds)
    env = dict(os.environ, PIP_DISABLE_PIP_VERSION_CHECK="1", PYTHONDONTWRITEBYTECODE="1")
    env.pop("PYTHONPATH", None)
    result = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-deps",
                             "--no-index", "--target", str(target), str(tree)],
                            env=env, capture_output=True, text=True, timeout=600)
    assert result.returncode == 0, result.stdout + result.stderr
    installed = run_case(str(target), tmp_path)
    assert installed["file"].startswith(str(target))
    assert installed["build"] == "pip (setup.py)"
    built = run_case(os.path.dirname(os.path.dirname(os.path.abspath(ordo.__file__))), tmp_path)
    assert built["build"] != installed["build"]
    assert installed["outputs"] == built["outputs"]
    assert len(installed["outputs"]) == 9 and all(installed["outputs"])
