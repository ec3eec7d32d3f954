function status = check_installed (tarball, reference_file, prefix, source_root)
  % Installs the package TARBALL with pkg install -local into PREFIX, with
  % the package lists there too, so that no list of the user's is touched;
  % loads it, calls every function, reads the help, compares the results
  % with those of the CMake build saved in REFERENCE_FILE, runs the package's
  % own tests with pkg test, and uninstalls it. Prints what fails and returns
  % 0 only when every check passed.
  status = 1;
  try
    mkdir (prefix);
    pkg ('prefix', fullfile (prefix, 'share'), fullfile (prefix, 'lib'));
    pkg ('local_list', fullfile (prefix, 'octave_packages'));
    pkg ('global_list', fullfile (prefix, 'global_packages'));
    assert (isempty (strfind (path (), source_root)), 'the source tree is on the path');

    pkg ('install', '-local', tarball);
    pkg ('load', 'ordo');
    installed = pkg ('list', 'ordo');
    desc = installed{1};
    version = ordo_version ();
    assert (strcmp (desc.version, version), 'package %s, ordo_version %s', desc.version, version);
    [~, build] = ordo_version ();
    assert (strcmp (build.build, 'Octave package'), 'built by %s', build.build);
    printf ('installed ordo %s in %s; modules built by %s with %s\n', version, desc.dir, build.compiler, build.flags);

    % Every function of the INDEX is on the path, from the installed
    % package, with its help; a compiled one has its help beside it, ending
    % with the version.
    index = strsplit (fileread (fullfile (desc.dir, 'packinfo', 'INDEX')), "\n");
    names = strtrim (index(strncmp (index, ' ', 1)));
    assert (numel (names) > 0, 'the INDEX lists no function');
    compiled = {};
    for i = 1:numel (names)
      file = which (names{i});
      assert (strncmp (file, prefix, numel (prefix)), '%s resolves to %s', names{i}, file);
      text = get_help_text (names{i});
      assert (! isempty (strtrim (text)), 'no help for %s', names{i});
      [folder, ~, ext] = fileparts (file);
      if (strcmp (ext, '.mex'))
        compiled{end + 1} = names{i};
        assert (exist (fullfile (folder, [names{i} '.m']), 'file') == 2, 'no help file beside %s', file);
        assert (! isempty (strfind (text, ['ordo ' version])), 'the help of %s does not show the version', names{i});
      end
    end

    % Every compiled function gives the CMake build's bits.
    results = package_cases ();
    reference = load (reference_file);
    reference = reference.reference;
    assert (isequal (sort (fieldnames (results)), sort (compiled(:))), ...
            'the cases call %s; the package compiles %s', strjoin (fieldnames (results)', ' '), strjoin (compiled, ' '));
    for name = fieldnames (results)'
      got = results.(name{1});
      want = reference.(name{1});
      for j = 1:numel (want)
        assert (same_bits (got{j}, want{j}), '%s output %d differs from the CMake build', name{1}, j);
      end
      printf ('%-13s %d outputs, same bits as the CMake build\n', name{1}, numel (want));
    end

    % The package's own tests.
    log = evalc ('pkg test ordo');
    passed = regexp (log, 'PASS\s+(\d+)', 'tokens', 'once');
    failed = regexp (log, 'FAIL\s+(\d+)', 'tokens', 'once');
    if (isempty (passed) || isempty (failed) || str2double (passed{1}) == 0 || str2double (failed{1}) != 0)
      disp (log);
      error ('pkg test ordo did not pass');
    end
    % What a user sees: one clean progress line per test file ("name ....
    % pass N/N", no dots for a long name); text that a test lets the modules
    % print lands inside it.
    progress = regexp (log, '^  \S+\.m .*$', 'match', 'lineanchors', 'dotexceptnewline');
    clean = regexp (progress, '^  \S+\.m \.* pass +\d+/\d+ *$', 'once');
    if (isempty (progress) || any (cellfun (@isempty, clean)))
      disp (log);
      error ('pkg test ordo: a progress line holds other text');
    end
    printf ('pkg test ordo: %s passed, %s failed\n', passed{1}, failed{1});

    pkg ('uninstall', '-local', 'ordo');
    assert (isempty (pkg ('list')), 'ordo is still listed after pkg uninstall');
    assert (isempty (which ('ordofit')), 'ordofit is still on the path after pkg uninstall');
    assert (! exist (desc.dir, 'dir'), '%s is left after pkg uninstall', desc.dir);
    printf ('uninstalled\n');
    status = 0;
  catch err
    printf ('FAILED: %s\n', err.message);
  end
end

function same = same_bits (a, b)
  same = strcmp (class (a), class (b)) && isequal (size (a), size (b));
  if (same && isfloat (a))
    same = isequal (typecast (a(:), 'uint64'), typecast (b(:), 'uint64'));
  elseif (same)
    same = isequal (a, b);
  end
end
