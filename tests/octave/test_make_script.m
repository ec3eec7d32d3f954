% make.m, the build for users without CMake: it must produce working modules,
% with the version and the build description filled in.

%!test
%! root = fileparts (fileparts (fileparts (file_in_loadpath ("run_octave_test.m"))));
%! addpath (root);
%! outdir = tempname ();
%! unwind_protect
%!   printed = evalc ("make ('outdir', outdir, 'orderloss', 'ordo_version', 'ordomin');");
%!   assert (! isempty (strfind (printed, ["built orderloss, ordo_version, ordomin into " outdir])));
%!   for name = {"orderloss", "ordo_version"}
%!     assert (exist (fullfile (outdir, [name{1} ".mex"]), "file") != 0);
%!     assert (exist (fullfile (outdir, [name{1} ".m"]), "file") != 0);
%!   end
%!   assert (exist (fullfile (outdir, "ordomin.m"), "file") != 0);
%!   addpath (outdir);
%!   assert (strcmp (fileparts (which ("orderloss")), outdir));
%!   assert (orderloss ([1 3 2 NaN], 4), 1/6);
%!   fail ("orderloss ([1 2], 3)", "must hold at least 3 values");
%!   version = strtrim (fileread (fullfile (root, "VERSION")));
%!   [v, build] = ordo_version ();
%!   assert (v, version);
%!   assert (build.build, "make.m");
%!   assert (build.flags, "-O3 -std=c++17 -pthread -ffp-contract=off -fno-fast-math");
%!   assert (! isempty (strfind (evalc ("help orderloss"), ["ordo " version])));
%! unwind_protect_cleanup
%!   rmpath (outdir);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (outdir, "s");
%! end_unwind_protect
%!error id=make:unknownFunction make ("outdir", tempname (), "nosuchfunction")
