% ordo_version: the version of the source tree or of the installed package,
% a build description, and the version in the help of every module.

%!test
%! [v, build] = ordo_version ();
%! assert (! isempty (regexp (v, '^\d+\.\d+\.\d+$', 'once')), v);
%! assert (ordo_version (), v);
%! assert (fieldnames (build), {"version"; "compiler"; "flags"; "build"});
%! assert (build.version, v);
%! assert (! isempty (regexp (build.compiler, '^[A-Za-z ]+ \d', 'once')), build.compiler);
%! flags = [" " build.flags " "];
%! assert (! isempty (strfind (flags, " -ffp-contract=off ")), build.flags);
%! assert (isempty (strfind (flags, " -ffast-math ")), build.flags);
%! assert (any (strcmp (build.build, {"CMake", "make.m", "Octave package"})), build.build);

%!test
%! ## Run from the source tree (beside run_octave_test.m) the version is that
%! ## of VERSION; run as an installed package, the package's own.
%! runner = file_in_loadpath ("run_octave_test.m");
%! if (! isempty (runner))
%!   root = fileparts (fileparts (fileparts (runner)));
%!   expected = strtrim (fileread (fullfile (root, "VERSION")));
%! else
%!   installed = pkg ("list", "ordo");
%!   expected = installed{1}.version;
%! end
%! assert (ordo_version (), expected);

%!test
%! ## Every module beside ordo_version has a help text that ends with the version.
%! v = ordo_version ();
%! modules = dir (fullfile (fileparts (which ("ordo_version")), "*.mex"));
%! assert (any (strcmp ({modules.name}, "ordofit.mex")));
%! names = [cellfun(@(m) m(1:end-4), {modules.name}, "UniformOutput", false), {"ordomin"}];
%! for i = 1:numel (names)
%!   name = names{i};
%!   text = evalc (sprintf ("help %s", name));
%!   assert (! isempty (regexp (text, ['\n\s*ordo ' regexptranslate('escape', v) '\s*\n'], 'once')), name);
%! end

%!error id=ordo_version:nargin ordo_version (1)
%!error id=ordo_version:nargout [a, b, c] = ordo_version ()
