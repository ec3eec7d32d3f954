% ordomin, the evolution strategy over the ranking model, called as a user calls it.

%!function v = counted (f, x)
%!  % Calls f and counts the points it was asked for.
%!  global ORDOMIN_TEST_CALLS
%!  ORDOMIN_TEST_CALLS += columns (x);
%!  v = f (x);
%!endfunction

%!function v = recorded (f, x)
%!  % Calls f and keeps the point it was asked for.
%!  global ORDOMIN_TEST_POINTS
%!  ORDOMIN_TEST_POINTS(:, end + 1) = x;
%!  v = f (x);
%!endfunction

%!function v = ordomin_default (name)
%!  % A valid value of each option, for the test above.
%!  switch (name)
%!    case {"Surrogate", "Vectorized", "BIPOP", "ActiveCovariance", "QuadraticModel"}
%!      v = false;
%!    case "Display"
%!      v = "off";
%!    case "LowerBounds"
%!      v = -5;
%!    case "UpperBounds"
%!      v = 5;
%!    case "Seed"
%!      v = 3;
%!    otherwise
%!      v = 2;
%!  end
%!endfunction

%!function v = awkward (x)
%!  % A 5-D sphere that answers badly in parts of the space.
%!  if (x(1) > 0.5)
%!    v = NaN;
%!  elseif (x(2) > 0.6)
%!    v = 1 + 1i;
%!  elseif (x(3) > 0.7)
%!    v = [1 2];
%!  elseif (x(4) > 0.8)
%!    v = "bad";
%!  elseif (x(5) > 0.3)
%!    v = Inf;
%!  else
%!    v = sum (x .^ 2);
%!  end
%!endfunction

%!function v = vectorized_awkward (X)
%!  % awkward's values for the columns of X, NaN where they are not a real scalar.
%!  v = NaN (1, columns (X));
%!  for k = 1:columns (X)
%!    a = awkward (X(:, k));
%!    if (isnumeric (a) && isreal (a) && isscalar (a))
%!      v(k) = a;
%!    end
%!  end
%!endfunction

%!function v = minus_inf_beyond_1 (x)
%!  v = 1;
%!  if (x(1) > 1)
%!    v = -Inf;
%!  end
%!endfunction

%!function assert_error_id (id, f)
%!  try
%!    f ();
%!  catch err
%!    assert (err.identifier, id);
%!    return
%!  end
%!  error ("no error, expected %s", id);
%!endfunction

%!shared n, sphere, ellipsoid
%! n = 5;
%! randn ("state", 1);
%! [R, ~] = qr (randn (n));
%! w = 10 .^ (6 * (0:n-1)' / (n - 1));
%! sphere = @(x) sum (x .^ 2, 1);
%! ellipsoid = @(x) sum (w .* (R * x) .^ 2, 1);

%!test  # reaches 1e-8 with and without the model; the model saves evaluations
%! global ORDOMIN_TEST_CALLS
%! funs = {sphere, ellipsoid};
%! evals = zeros (2, 2);
%! for k = 1:2
%!   for surrogate = [false true]
%!     ORDOMIN_TEST_CALLS = 0;
%!     opts = struct ("Seed", 3, "StopFitness", 1e-8, "Surrogate", surrogate, "MaxFunEvals", 5000);
%!     [x, fmin, counteval, out] = ordomin (@(x) counted (funs{k}, x), ones (n, 1), 1, opts);
%!     assert (out.stopReason, "StopFitness");
%!     assert (fmin <= 1e-8);
%!     assert (funs{k} (x), fmin);
%!     assert (counteval, ORDOMIN_TEST_CALLS);
%!     h = out.history;
%!     assert (h(:, 1), (1:counteval)');
%!     assert (h(:, 3), cummin (h(:, 2)));
%!     assert (h(end, 3), fmin);
%!     per = out.perGeneration;
%!     assert (numel (per.onModel), out.generations);
%!     assert (out.modelGenerations, sum (per.onModel));
%!     assert (per.evaluations(end), counteval);
%!     % a generation the model ranked in part calls fun for fewer than
%!     % all its points, and only once the model ranks the newest ones well
%!     calls = diff ([0; per.evaluations(:)]);
%!     assert (all (calls(per.onModel) < 4 + floor (3 * log (n))));
%!     % (or the model's minimizer, a candidate, solves a quadratic outright)
%!     assert (out.modelGenerations > 0 || out.generations <= 10, surrogate);
%!     assert (all (per.modelError(per.onModel) <= 0.1));
%!     assert (any (isfinite (per.modelError)) || out.generations <= 10, surrogate);
%!     assert (size (out.C), [n n]);
%!     evals(k, surrogate + 1) = counteval;
%!   end
%! end
%! assert (evals(:, 2) < evals(:, 1) / 1.5);
%! clear -global ORDOMIN_TEST_CALLS

%!test  # the model earns its generations: a function it cannot learn gets none
%! noise = @(x) mod (sum (sin (1e4 * x)), 1);
%! [~, ~, ~, out] = ordomin (noise, ones (n, 1), 1, struct ("Seed", 1, "MaxFunEvals", 2000));
%! err = out.perGeneration.modelError;
%! assert (mean (err(isfinite (err))), 0.5, 0.05);
%! assert (out.modelGenerations <= 0.05 * out.generations);

%!test  # the same seed, the same run; the caller's random state untouched
%! rand ("state", 11);  randn ("state", 12);
%! r0 = rand ("state");  n0 = randn ("state");
%! opts = struct ("Seed", 7, "MaxFunEvals", 400);
%! [x1, f1, c1, o1] = ordomin (ellipsoid, ones (n, 1), 1, opts);
%! assert (rand ("state"), r0);
%! assert (randn ("state"), n0);
%! [x2, f2, c2, o2] = ordomin (ellipsoid, ones (n, 1), 1, opts);
%! assert (o1.modelGenerations > 0);
%! assert (isequaln ({x1, f1, c1, rmfield(o1, "modelTime")}, {x2, f2, c2, rmfield(o2, "modelTime")}));
%! [~, ~, ~, o3] = ordomin (ellipsoid, ones (n, 1), 1, setfield (opts, "Seed", 8));
%! assert (! isequal (o1.history, o3.history));
%! % without a seed: one from the clock, returned so that the run can be repeated
%! [x4, ~, ~, o4] = ordomin (ellipsoid, ones (n, 1), 1, struct ("MaxFunEvals", 200));
%! [x5, ~, ~, o5] = ordomin (ellipsoid, ones (n, 1), 1, struct ("MaxFunEvals", 200, "Seed", o4.seed));
%! assert (isequal (x4, x5) && isequal (o4.history, o5.history));
%! % an error inside the run restores the state as well
%! assert_error_id ("ordomin:badFunctionValue", @() ordomin (@(x) NaN, ones (n, 1), 1, opts));
%! assert_error_id ("Octave:some-id", @() ordomin (@(x) error ("Octave:some-id", "x"), ones (n, 1), 1));
%! assert (rand ("state"), r0);
%! assert (randn ("state"), n0);

%!test  # a model that never ranks well leaves the plain run untouched, bit for bit
%! % Equal values give the model no ordering constraint: no pair of its
%! % newest points differs, so it never screens a generation.
%! flat = @(x) 1 + 0 * sum (x);
%! opts = struct ("Seed", 4, "MaxFunEvals", 800);
%! [xp, fp, cp, plain] = ordomin (flat, ones (n, 1), 1, setfield (opts, "Surrogate", false));
%! [x1, f1, c1, o1] = ordomin (flat, ones (n, 1), 1, opts);
%! assert (o1.modelGenerations, 0);
%! assert (isequal ({x1, f1, c1, o1.history, o1.mean}, {xp, fp, cp, plain.history, plain.mean}));

%!test  # unusable values are counted and redrawn; +Inf ranks last
%! global ORDOMIN_TEST_CALLS
%! for surrogate = [false true]
%!   ORDOMIN_TEST_CALLS = 0;
%!   opts = struct ("Seed", 5, "StopFitness", 1e-8, "Surrogate", surrogate, "MaxFunEvals", 5000);
%!   [x, fmin, counteval, out] = ordomin (@(x) counted (@awkward, x), zeros (n, 1), 0.5, opts);
%!   assert (fmin <= 1e-8);
%!   assert (awkward (x), fmin);
%!   assert (counteval, ORDOMIN_TEST_CALLS);
%!   bad = isnan (out.history(:, 2));
%!   assert (sum (bad) > 5);
%!   assert (any (out.history(:, 2) == Inf));
%!   v = out.history(:, 2);
%!   v(bad) = Inf;
%!   assert (out.history(:, 3), cummin (v));
%! end
%! % vectorized: one call per generation and per redraw, counting its columns
%! ORDOMIN_TEST_CALLS = 0;
%! opts = struct ("Seed", 5, "StopFitness", 1e-8, "Vectorized", true, "MaxFunEvals", 5000);
%! [x, fmin, counteval, out] = ordomin (@(X) counted (@vectorized_awkward, X), zeros (n, 1), 0.5, opts);
%! assert (fmin <= 1e-8);
%! assert (counteval, ORDOMIN_TEST_CALLS);
%! assert (sum (isnan (out.history(:, 2))) > 5);
%! % -Inf is the best value there is: the run ends on it
%! [x, fmin, counteval, out] = ordomin (@minus_inf_beyond_1, zeros (n, 1), 1, struct ("Seed", 1));
%! assert (fmin, -Inf);
%! assert (x(1) > 1);
%! assert (out.stopReason, "StopFitness");
%! assert (counteval, find (out.history(:, 2) == -Inf, 1));
%! clear -global ORDOMIN_TEST_CALLS

%!test  # nothing usable comes back: an error after a bounded number of calls
%! global ORDOMIN_TEST_CALLS
%! lambda = 4 + floor (3 * log (n));
%! replies = {NaN, 1i, [1 2], [], "a", {1}};
%! for k = 1:numel (replies)
%!   ORDOMIN_TEST_CALLS = 0;
%!   r = replies{k};
%!   assert_error_id ("ordomin:badFunctionValue", @() ordomin (@(x) counted (@(x) r, x), ones (n, 1), 1));
%!   assert (ORDOMIN_TEST_CALLS, 10 * lambda);
%! end
%! ORDOMIN_TEST_CALLS = 0;
%! wrong_count = @(X) counted (@(X) sum (X(:, 1) .^ 2), X);
%! assert_error_id ("ordomin:badFunctionValue", @() ordomin (wrong_count, ones (n, 1), 1, struct ("Vectorized", true)));
%! assert (ORDOMIN_TEST_CALLS, 10 * lambda);
%! % the budget ends before any usable value
%! assert_error_id ("ordomin:badFunctionValue", @() ordomin (@(x) NaN, ones (n, 1), 1, struct ("MaxFunEvals", 5)));
%! clear -global ORDOMIN_TEST_CALLS

%!test  # stopping rules
%! [~, ~, counteval, out] = ordomin (sphere, ones (n, 1), 1, struct ("MaxFunEvals", 100, "Seed", 1));
%! assert ({out.stopReason, counteval}, {"MaxFunEvals", 100});
%! [~, fmin, ~, out] = ordomin (sphere, ones (n, 1), 1, struct ("TolX", 1e-6, "TolFun", 0, "Seed", 1));
%! assert (out.stopReason, "TolX");
%! assert (out.sigma * max (sqrt (diag (out.C))) < 1e-6);
%! assert (fmin < 1e-9);
%! [~, fmin, ~, out] = ordomin (sphere, ones (n, 1), 1, struct ("TolFun", 1e-6, "Seed", 1, "Surrogate", false));
%! assert (out.stopReason, "TolFun");
%! assert (fmin < 1e-5);

%!test  # progress lines
%! text = evalc ("[~, ~, calls] = ordomin (sphere, ones (n, 1), 1, struct ('Display', 'iter', 'MaxFunEvals', 400, 'Seed', 2));");
%! lines = strsplit (strtrim (text), "\n");
%! assert (numel (lines) >= 4);
%! assert (strncmp (strtrim (lines{1}), "gen", 3));
%! values = sscanf (lines{end}, "%f");
%! assert (numel (values), 6);
%! assert (values(2), calls);
%! assert (isempty (evalc ("ordomin (sphere, ones (n, 1), 1, struct ('MaxFunEvals', 100));")));

%!test  # bad arguments and options
%! f = @(x) sum (x .^ 2);
%! assert_error_id ("ordomin:nargin", @() ordomin (f, 1));
%! assert_error_id ("ordomin:nargin", @() ordomin (f));
%! assert_error_id ("ordomin:badFun", @() ordomin ("sin", 1, 1));
%! for x0 = {[1 NaN], [1 Inf], [], ones(2), [1 1i], "ab", {1}, sparse([1 2])}
%!   assert_error_id ("ordomin:badX0", @() ordomin (f, x0{1}, 1));
%! end
%! for s = {0, -1, Inf, NaN, [1 2], 1i, "a", []}
%!   assert_error_id ("ordomin:badSigma0", @() ordomin (f, [1 2], s{1}));
%! end
%! assert_error_id ("ordomin:unknownOption", @() ordomin (f, [1 2], 1, struct ("popsize", 6)));
%! assert_error_id ("ordomin:unknownOption", @() ordomin (f, [1 2], 1, struct ("Seed", 1, "Sigma", 2)));
%! bad = {"Surrogate", 2; "Surrogate", "yes"; "Vectorized", [true true]; "PopSize", 1; "PopSize", 2.5; ...
%!        "PopSize", Inf; "MaxFunEvals", 0; "MaxFunEvals", NaN; "MaxFunEvals", 10.5; "StopFitness", NaN; ...
%!        "StopFitness", "0"; "TolX", -1; "TolFun", NaN; "Seed", -1; "Seed", 1.5; "Seed", 2^32; ...
%!        "Seed", NaN; "Display", "on"; "Display", 1};
%! for k = 1:rows (bad)
%!   assert_error_id ("ordomin:badOption", @() ordomin (f, [1 2], 1, struct (bad{k, 1}, bad{k, 2})));
%! end
%! assert_error_id ("ordomin:badOption", @() ordomin (f, [1 2], 1, 5));
%! assert_error_id ("ordomin:badOption", @() ordomin (f, [1 2], 1, struct ("Seed", {1, 2})));
%! % accepted forms: a row x0, integer and logical option values, Inf budget, -Inf target
%! [x, ~, counteval] = ordomin (f, int32 ([1 2]), 1, struct ("PopSize", int8 (6), "Surrogate", 0, ...
%!                               "MaxFunEvals", 60, "StopFitness", -Inf, "Seed", []));
%! assert (size (x), [2 1]);
%! assert (counteval, 60);

%!test  # ask and tell give the one-call run, bit for bit; the state is a plain struct
%! opts = struct ("Seed", 6, "MaxFunEvals", 500);
%! [x1, f1, c1, o1] = ordomin (@awkward, 0.2 * ones (n, 1), 0.5, opts);
%! es = ordomin_start (0.2 * ones (n, 1), 0.5, opts);
%! assert (isstruct (es) && ! ordomin_stop (es));
%! while ! ordomin_stop (es)
%!   [X, es] = ordomin_ask (es);
%!   v = awkward (X(:, 1));
%!   if (! (isnumeric (v) && isreal (v) && isscalar (v)))
%!     v = NaN;
%!   end
%!   es = ordomin_tell (es, X(:, 1), v);
%! end
%! [x2, f2, c2, o2] = ordomin_result (es);
%! assert (isequaln ({x1, f1, c1, rmfield(o1, "modelTime")}, {x2, f2, c2, rmfield(o2, "modelTime")}));
%! assert (o1.modelGenerations > 0 && any (isnan (o1.history(:, 2))));
%! % a damaged state or points not asked for are refused
%! es = ordomin_start (ones (n, 1), 1, opts);
%! [X, es] = ordomin_ask (es);
%! assert_error_id ("ordomin:badTell", @() ordomin_tell (es, X + 1, ones (1, columns (X))));
%! bad = es;  bad.core(end) = 1.5;
%! assert_error_id ("ordomin:badState", @() ordomin_ask (bad));

%!test  # bounds: no evaluated point leaves the box; restarts share the budget
%! global ORDOMIN_TEST_POINTS
%! ORDOMIN_TEST_POINTS = zeros (n, 0);
%! lo = [-1; 0.5; -Inf; -2; 0.45];  hi = [0.2; 1; 0.1; Inf; 0.45];
%! far = @(x) sum ((x - 3) .^ 2);
%! record = @(x) recorded (far, x);
%! [x, f, c] = ordomin (record, zeros (n, 1), 2, struct ("Seed", 2, "LowerBounds", lo, "UpperBounds", hi, ...
%!                                                      "MaxFunEvals", 1500));
%! P = ORDOMIN_TEST_POINTS;
%! assert (columns (P), c);
%! assert (all (all (P >= lo & P <= hi)));
%! assert (x([1 2 3 5]), [0.2; 1; 0.1; 0.45], 1e-4);
%! rastrigin = @(x) 10 * numel (x) + sum (x .^ 2 - 10 * cos (2 * pi * x));
%! [~, f, c, out] = ordomin (rastrigin, 3 * ones (n, 1), 1, struct ("Seed", 4, "Restarts", 9, "MaxFunEvals", 6000, ...
%!                                                                   "TolX", 1e-6, "Surrogate", false));
%! assert (numel (out.runs) >= 3 && c <= 6000);
%! assert (sum ([out.runs.evaluations]), c);
%! assert ([out.runs(1:3).popSize], [8 16 32]);
%! assert (min ([out.runs.fmin]), f);
%! file = [tempname() ".png"];
%! ordomin_plot (out, file);
%! info = dir (file);
%! assert (info.bytes > 1000);
%! delete (file);
%! clear -global ORDOMIN_TEST_POINTS


%!test  # the help lists every option of the table, and only those are accepted
%! table = strsplit (strtrim (ordomin_core ("help")), "\n");
%! text = help ("ordomin");
%! for k = 1:numel (table)
%!   name = strtok (table{k});
%!   assert (! isempty (strfind (text, name)), ["help ordomin lacks " name]);
%!   [~, ~, c] = ordomin (@(x) sum (x .^ 2), [1 2], 1, struct (name, ordomin_default (name), "MaxFunEvals", 30));
%!   assert (c <= 30);
%! end

