function status = run_octave_test (file)
  % Runs the %! blocks of one test file against the built modules and
  % prints a closing "N passed, N failed" line; status 0 only when all passed.
  [npass, ntotal] = test (file, 'quiet', stdout);
  printf ('%d passed, %d failed\n', npass, ntotal - npass);
  status = double (ntotal == 0 || npass < ntotal);
end
