"""Shared set-up of the Python tests.

ctest runs them with PYTHONPATH pointing at build/python (the module built by
CMake), ORDO_SOURCE_DIR at the source tree, and, where Octave is built,
ORDO_MEX_DIR and ORDO_OCTAVE_CLI for the cases run through both hosts.
"""
import os

import pytest

SOURCE_DIR = os.environ.get("ORDO_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
TESTS_DIR = os.path.dirname(os.path.abspath(__file__))


def module_environment():
    """The environment in which a child /usr/bin/python3 imports this same ordo."""
    import ordo
    env = dict(os.environ)
    here = os.path.dirname(os.path.dirname(os.path.abspath(ordo.__file__)))
    env["PYTHONPATH"] = os.pathsep.join([here] + [p for p in env.get("PYTHONPATH", "").split(os.pathsep) if p])
    return env


@pytest.fixture
def octave():
    """(octave-cli, folder of the MEX modules), or skip where Octave is not built."""
    cli, mexdir = os.environ.get("ORDO_OCTAVE_CLI"), os.environ.get("ORDO_MEX_DIR")
    if not cli or not mexdir:
        pytest.skip("the MEX modules are not built (ORDO_OCTAVE_CLI, ORDO_MEX_DIR)")
    return cli, mexdir
