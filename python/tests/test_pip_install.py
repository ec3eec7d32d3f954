"""The README's pip commands, run as written in a copy of the source tree,
with Debian's setuptools and pybind11 and no network: a virtual environment
installed from the tree, a wheel installed into a second one, and a target
folder. Each installed module imports from where it was installed and gives
the same bits as the module that CMake built."""
import json
import os
import re
import shutil
import subprocess
import sys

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
typed = __import__("importlib.resources").resources.files("ordo").joinpath("py.typed").is_file()
print(json.dumps({"file": ordo.__file__, "build": ordo.build_info()["build"], "typed": typed,
                  "outputs": [hexes(v) for v in fit + reg]}))
"""


def ignore_builds(folder, names):
    """Build trees and the like: a fresh checkout has none."""
    return [n for n in names if os.path.isdir(os.path.join(folder, n)) and
            (n == "build" or n.startswith("build-") or n in (".git", "dist", "__pycache__"))]


def readme_pip_commands():
    """The shell lines of the README's section on pip, in order."""
    with open(os.path.join(SOURCE_DIR, "README.md")) as f:
        text = f.read()
    section = text[text.index("### Python: pip"):]
    section = section[:section.index("\n### ", 1)]
    blocks = re.findall(r"```sh\n(.*?)```", section, re.S)
    return [line for block in blocks for line in block.splitlines() if line.strip()]


def run_case(python, env, cwd):
    """The case in a fresh interpreter `python` (run in `cwd`, which holds no
    module named ordo)."""
    out = subprocess.run([python, "-c", CASE], env=env, cwd=cwd, check=True, capture_output=True,
                         text=True).stdout
    return json.loads(out)


def test_pip_install_builds_the_same_module(tmp_path):
    tree, home, bin_dir = tmp_path / "tree", tmp_path / "home", tmp_path / "bin"
    shutil.copytree(SOURCE_DIR, tree, ignore=ignore_builds)
    home.mkdir()
    bin_dir.mkdir()
    (bin_dir / "python3").symlink_to(sys.executable)  # Debian's interpreter, as the README asks
    env = dict(os.environ, HOME=str(home), PATH=str(bin_dir) + os.pathsep + os.environ["PATH"],
               PIP_DISABLE_PIP_VERSION_CHECK="1", PYTHONDONTWRITEBYTECODE="1",
               # any attempt to reach a package index fails at once
               PIP_INDEX_URL="http://127.0.0.1:9/simple", PIP_RETRIES="0", PIP_TIMEOUT="5")
    env.pop("PYTHONPATH", None)
    commands = readme_pip_commands()
    assert len(commands) >= 9 and any("--target" in c for c in commands) and any(" wheel " in c for c in commands)
    script = "set -euo pipefail\n" + "\n".join(commands) + "\n"
    result = subprocess.run(["bash", "-c", script], cwd=tree, env=env, capture_output=True, text=True, timeout=1200)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.splitlines().count(ordo.ordo_version()) == 3, result.stdout  # each install imports
    wheels = list((tree / "dist").glob("ordo-%s-*.whl" % ordo.ordo_version()))
    assert len(wheels) == 1

    built = run_case(sys.executable, dict(env, PYTHONPATH=os.path.dirname(os.path.dirname(ordo.__file__))),
                     tmp_path)
    assert built["build"] != "pip (setup.py)" and len(built["outputs"]) == 9 and all(built["outputs"])
    installs = {"venv": (str(home / "ordo-env" / "bin" / "python"), env, home / "ordo-env"),
                "wheel": (str(home / "wheel-env" / "bin" / "python"), env, home / "wheel-env"),
                "target": (sys.executable, dict(env, PYTHONPATH=str(home / "ordo-lib")), home / "ordo-lib")}
    for kind, (python, run_env, place) in installs.items():
        installed = run_case(python, run_env, tmp_path)
        assert installed["file"].startswith(str(place)), kind
        assert installed["build"] == "pip (setup.py)", kind
        assert installed["typed"], kind
        assert installed["outputs"] == built["outputs"], kind
