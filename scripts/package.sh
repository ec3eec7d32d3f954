#!/usr/bin/env bash
# Writes the Octave package dist/ordo-<version>.tar.gz (or into the folder
# given as the first argument), for
#   pkg install ordo-<version>.tar.gz; pkg load ordo
#
# Layout: DESCRIPTION, INDEX, COPYING, NEWS; src/ with the sources named in
# sources.txt, each module's help file beside its gateway, and a Makefile
# written from the same list, which pkg install runs to compile the modules
# with mkoctfile --mex and the project's flags; inst/ with every function
# written in .m code (a top-level folder <name>/ holding <name>.m, with its
# private/); inst/test/ with the Octave test file of each function
# (tests/octave/test_<name>.m), which `pkg test ordo` runs.
#
# Octave reads the help of a MEX module only from a same-named .m file in the
# module's own folder, and pkg install puts compiled modules in the package's
# architecture folder; so the Makefile puts each help file there, beside its
# module, instead of leaving it in inst/.
#
# Needs only bash, tar, gzip and sed: no build tools, no network. The same
# tree gives the same tarball, byte for byte (file times are those of the
# last commit, or of SOURCE_DATE_EPOCH when set).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
outdir=${1:-$root/dist}
version=$(head -n 1 "$root/VERSION" | tr -d '[:space:]')
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "VERSION must read major.minor.patch; it reads '$version'" >&2; exit 1; }

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
fi
date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)

# sources.txt, without comments and blank lines: "<kind> <folder> <files...>",
# and its compiler flags.
entries() { sed -e 's/#.*//' "$root/sources.txt" | awk 'NF > 0 && $1 != "flags"'; }
flags=$(sed -e 's/#.*//' "$root/sources.txt" | awk '$1 == "flags" { $1 = ""; sub(/^ +/, ""); print }')
[ -n "$flags" ] || { echo "sources.txt lists no flags" >&2; exit 1; }
mex_functions=$(entries | awk '$1 == "mex" { print $2 } $1 == "mex-in" { print $3 }')
m_functions=$(entries | awk '$1 == "mcode" { print $2 }')
# The folders whose sources the package compiles: their headers go with them.
built_folders=$(entries | awk '$1 == "common" || $1 == "binding" || $1 == "mex" || $1 == "mex-in" { print $2 }')
functions=$(printf '%s\n%s' "$mex_functions" "$m_functions" | awk 'NF > 0')

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkgdir="$stage/ordo-$version"
mkdir -p "$pkgdir/src" "$pkgdir/inst/test"

fill_version() { sed -e "s/@ORDO_VERSION@/$version/g" "$1" > "$2"; }

# Sources: the listed files and the listed headers of the folders compiled here
# (the template of the build description and the export list among them). The
# Python module is not part of the Octave package.
while read -r kind folder files; do
  case $kind in python|mcode) continue ;; esac
  if [ "$kind" = headers ]; then
    grep -qx "$folder" <<<"$built_folders" || continue
    mkdir -p "$pkgdir/src/$folder"
    for f in $files; do cp "$root/$folder/$f" "$pkgdir/src/$folder/"; done
    continue
  fi
  module=$folder
  if [ "$kind" = mex-in ]; then  # mex-in <folder> <module> <files...>
    module=${files%% *}
    files=${files#* }
  fi
  mkdir -p "$pkgdir/src/$folder"
  for f in $files; do cp "$root/$folder/$f" "$pkgdir/src/$folder/"; done
  if [ "$kind" = mex ] || [ "$kind" = mex-in ]; then
    cp "$root/$folder/${module}_gateway.cpp" "$pkgdir/src/$folder/"
    fill_version "$root/$folder/$module.m" "$pkgdir/src/$folder/$module.m"
  fi
done < <(entries)

for name in $m_functions; do
  for f in "$root/$name"/*.m; do
    # The help file of a compiled function in this folder goes beside its module.
    grep -qx "$(basename "$f" .m)" <<<"$mex_functions" && continue
    fill_version "$f" "$pkgdir/inst/$(basename "$f")"
  done
  if compgen -G "$root/$name/private/*.m" >/dev/null; then
    mkdir -p "$pkgdir/inst/private"
    for f in "$root/$name"/private/*.m; do fill_version "$f" "$pkgdir/inst/private/$(basename "$f")"; done
  fi
done

for name in $functions; do
  test_file="$root/tests/octave/test_$name.m"
  [ -f "$test_file" ] && cp "$test_file" "$pkgdir/inst/test/"
done

# The Makefile, from the same list.
objects() { # <folder> <files...>: the object files of those sources
  local folder=$1; shift
  local f
  for f in "$@"; do printf ' %s/%s.o' "$folder" "${f%.cpp}"; done
}
common_objects=$(entries | while read -r kind folder files; do
  case $kind in common|binding) objects "$folder" $files ;; esac
done)
{
  cat <<EOF
# Builds ordo's MEX modules with mkoctfile --mex. Written by scripts/package.sh
# from sources.txt; pkg install runs it here, in src/.
#
# Each module and its help file are written to ../inst/<arch>, which pkg
# install makes the package's architecture folder: Octave reads the help of a
# MEX module from the same-named .m file in the module's own folder.

VERSION = $version
MKOCTFILE ?= mkoctfile
OCTAVE_CONFIG ?= octave-config
ARCH := \$(shell \$(OCTAVE_CONFIG) -p CANONICAL_HOST_TYPE)-\$(shell \$(OCTAVE_CONFIG) -p API_VERSION)
ifeq (\$(ARCH),-)
\$(error cannot read the architecture from \$(OCTAVE_CONFIG); set OCTAVE_CONFIG to Octave's octave-config)
endif
OUT = ../inst/\$(ARCH)
# sources.txt's flags. Results depend on the arithmetic order: never fuse a
# multiply-add (-ffp-contract=off), never use fast-math.
ORDO_FLAGS = $flags
ORDO_LDFLAGS = -pthread
# ordomin's core reads the learners' headers and Eigen's (Debian: libeigen3-dev).
ORDO_INCLUDES =$(entries | awk '$1 == "mex" { printf " -I%s", $2 }') -I/usr/include/eigen3
# GNU ld: the modules export mexFunction only.
ifeq (\$(shell uname -s),Linux)
ORDO_LDFLAGS += -Wl,--version-script=common/mex_exports.map
endif

COMMON =$common_objects
EOF
  printf 'MODULES ='
  for name in $mex_functions; do printf ' $(OUT)/%s.mex' "$name"; done
  printf '\n\nall: $(MODULES)\n\n'
  cores=$(entries | while read -r kind folder files; do
    if [ "$kind" = mex ]; then objects "$folder" $files; fi
  done)
  entries | while read -r kind folder files; do
    module=$folder
    extra=""
    case $kind in
      mex) ;;
      # A function in another function's folder (ordomin_core) calls the other cores.
      mex-in) module=${files%% *}; files=${files#* }; extra=$cores ;;
      *) continue ;;
    esac
    printf '$(OUT)/%s.mex:%s%s $(COMMON)\n' "$module" "$(objects "$folder" "${module}_gateway.cpp" $files)" "$extra"
    printf '\t@mkdir -p $(OUT)\n'
    printf '\tLDFLAGS="$(ORDO_LDFLAGS)" $(MKOCTFILE) --mex -o $@ $^\n'
    printf '\tcp %s/%s.m $(OUT)/\n\n' "$folder" "$module"
  done
  cat <<'EOF'
# Each object also writes its dependency file (-MMD -MP), so that a changed
# header rebuilds what includes it.
%.o: %.cpp
	CXXFLAGS="$(ORDO_FLAGS) -MMD -MP" $(MKOCTFILE) --mex -c -Icommon -I$(dir $<) $(ORDO_INCLUDES) $< -o $@

-include $(wildcard */*.d)

# ordo_version reports the version, the compiler and these flags.
ordo_version/build_config.hpp: ordo_version/build_config.hpp.in
	sed -e 's|@ORDO_VERSION@|$(VERSION)|' -e 's|@ORDO_BUILD_FLAGS@|$(ORDO_FLAGS)|' \
	    -e 's|@ORDO_BUILD_TOOL@|Octave package|' $< > $@
ordo_version/build_info.o: ordo_version/build_config.hpp

clean:
	rm -rf ../inst/$(ARCH) $(COMMON) */*.o */*.d ordo_version/build_config.hpp

.PHONY: all clean
EOF
} > "$pkgdir/src/Makefile"

cat > "$pkgdir/DESCRIPTION" <<EOF
Name: ordo
Version: $version
Date: $date
Author: The ordo developers
Maintainer: The ordo developers
Title: Kernel learning surrogates for derivative-free optimization
Description: Ranking, regression and structured ranking models learned from
 points that have already been evaluated, to pre-screen new candidates inside
 a derivative-free optimizer, and the fraction of misordered pairs to score
 them. Compiled modules whose results are the same to the last bit in every
 build.
License: BSD-3-Clause
Depends: octave (>= 7.0.0)
EOF

{
  echo "ordo >> Kernel learning surrogates for derivative-free optimization"
  echo "Functions"
  for name in $functions; do echo " $name"; done
} > "$pkgdir/INDEX"

cp "$root/LICENSE" "$pkgdir/COPYING"
cp "$root/NEWS.md" "$pkgdir/NEWS"

chmod -R u+rwX,go+rX,go-w "$pkgdir"
mkdir -p "$outdir"
tarball="$outdir/ordo-$version.tar.gz"
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    -C "$stage" -cf - "ordo-$version" | gzip -9n > "$tarball"
echo "$tarball"
