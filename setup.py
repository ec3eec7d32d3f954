"""Builds and installs the Python module ordo with setuptools and pybind11:

    pip install --no-build-isolation .

(Debian: python3-pip, python3-setuptools, python3-wheel, python3-pybind11,
python3-numpy; no network.) The sources come from sources.txt, the list that
CMake, make.m and the Octave package read: the common sources, every
function's core and the Python module's own; not the MEX gateways. They are
compiled with the flags sources.txt lists: results depend on the arithmetic order, so
the compiler must not fuse multiply-adds (-ffp-contract=off) and must not use
fast-math.
"""
import os
import sysconfig

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

ROOT = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.join("build", "pip")  # beside CMake's build tree, never in the sources


def read_sources():
    """(sources, include folders, compiler flags, headers) of the module, relative to the root."""
    sources, includes, flags, headers = [], [], [], []
    with open(os.path.join(ROOT, "sources.txt")) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "flags":
                flags = words[1:]
                continue
            kind, folder, files = words[0], words[1], words[2:]
            if kind not in ("common", "binding", "mex", "mex-in", "python", "headers", "mcode"):
                raise SystemExit("sources.txt: unknown kind '%s' in the line '%s'" % (kind, line.strip()))
            if kind in ("binding", "mcode"):
                continue  # the MEX host binding; functions in .m code
            if kind == "headers":
                headers += [folder + "/" + name for name in files]  # a changed one rebuilds the module
                continue
            if kind == "mex-in":
                files = files[1:]  # mex-in <folder> <module> <sources...>
            sources += [folder + "/" + name for name in files]
            if folder not in includes:
                includes.append(folder)
    includes.append("catalog")  # every function's tables together, for the module's docstrings
    includes.append("/usr/include/eigen3")  # ordomin's eigendecomposition (Debian: libeigen3-dev)
    return sources, includes, flags, headers


def write_build_config(version):
    """ordo_version's build description, from the template every build fills."""
    with open(os.path.join(ROOT, "ordo_version", "build_config.hpp.in")) as f:
        text = f.read()
    python_flags = " ".join((sysconfig.get_config_var("CFLAGS") or "").split())
    for key, value in (("ORDO_VERSION", version), ("ORDO_BUILD_FLAGS", (python_flags + " " + " ".join(FLAGS)).strip()),
                       ("ORDO_BUILD_TOOL", "pip (setup.py)")):
        text = text.replace("@%s@" % key, value)
    folder = os.path.join(BUILD, "generated")
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "build_config.hpp")
    if not os.path.exists(target) or open(target).read() != text:
        with open(target, "w") as f:
            f.write(text)
    return folder


os.chdir(ROOT)
with open("VERSION") as f:
    VERSION = f.read().strip()
sources, includes, FLAGS, headers = read_sources()
ParallelCompile("NPY_NUM_BUILD_JOBS").install()

setup(
    name="ordo",
    version=VERSION,
    description="Kernel learning surrogates for derivative-free optimization",
    license="BSD-3-Clause",
    packages=["ordo"],
    package_dir={"": "python"},
    package_data={"ordo": ["py.typed"]},  # the package has type hints
    ext_modules=[Pybind11Extension("ordo._ordo", sources, include_dirs=includes + [write_build_config(VERSION)],
                                   cxx_std=17, extra_compile_args=FLAGS, extra_link_args=["-pthread"],
                                   depends=headers)],
    cmdclass={"build_ext": build_ext},
    install_requires=["numpy"],
    python_requires=">=3.8",
    zip_safe=False,
    options={"build": {"build_base": BUILD}, "egg_info": {"egg_base": BUILD}},
)
