% make.m, the build for users without CMake: it must produce a working module.

%!test
%! root = fileparts (fileparts (fileparts (file_in_loadpath ("run_octave_test.m"))));
%! addpath (root);
%! outdir = tempname ();
%! unwind_protect
%!   evalc ("make ('outdir', outdir, 'orderloss');");
%!   assert (exist (fullfile (outdir, "orderloss.mex"), "file") != 0);
%!   assert (exist (fullfile (outdir, "orderloss.m"), "file") != 0);
%!   assert (exist (fullfile (outdir, "ordomin.m"), "file") != 0);
%!   addpath (outdir);
%!   assert (strcmp (fileparts (which ("orderloss")), outdir));
%!   assert (orderloss ([1 3 2 NaN], 4), 1/6);
%!   fail ("orderloss ([1 2], 3)", "must hold at least 3 values");
%! unwind_protect_cleanup
%!   rmpath (outdir);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (outdir, "s");
%! end_unwind_protect
%!error id=make:unknownFunction make ("outdir", tempname (), "nosuchfunction")
