% ORDO_VERSION  The version of ordo, and how its modules were built.
%
%   [v, build] = ordo_version
%
%   Outputs:
%     v      the version of this ordo installation, a string such as '1.2.3'
%     build  a struct that says how the modules were built (quote it in a bug
%            report): version, the same string as v; compiler, the compiler's
%            name and version, e.g. 'GCC 12.2.0'; flags, the compiler flags of
%            the build (the results, to the last bit, rely on -ffp-contract=off
%            and on never using fast-math); build, what drove the build:
%            'CMake', 'make.m' or 'Octave package'
%
%   Example:
%     [v, build] = ordo_version ();
%     fprintf ('ordo %s, built by %s with %s\n', v, build.compiler, ...
%              build.flags);
%
%   ordo @ORDO_VERSION@
