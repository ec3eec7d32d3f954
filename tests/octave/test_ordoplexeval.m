% ordoplexeval called from Octave as a user calls it.

%!shared xt, ap
%! xt = [0 3 10];
%! ap = [0; 1; 2.0; 2.9; 0.2; -1.5];

## The sum of coefficient-weighted kernel differences over the triples.
%!test
%! k = @(z, c) exp (-((z - c).^2) / 18);
%! z = [1 4 -2];
%! f = ordoplexeval (xt, z, 3, 1, 3, 2, ap, 0, 1, 0, 0, 0, 18, 0);
%! assert (f, (k (z, 0) - k (z, 3)) * 2 + (k (z, 10) - k (z, 0)) * -1.5, 1e-15);
## A stored index of 2.9 selects column 2, as 2 does.
%! ap2 = ap; ap2(4) = 2;
%! assert (ordoplexeval (xt, z, 3, 1, 3, 2, ap2, 0, 1, 0, 0, 0, 18, 0), f);
## So does -0.5 select column 0.
%! ap2 = ap; ap2(1) = -0.5;
%! assert (ordoplexeval (xt, z, 3, 1, 3, 2, ap2, 0, 1, 0, 0, 0, 18, 0), f);
## kernelScale (input 8) has no effect; only the first npairs triples count.
%! assert (ordoplexeval (xt, z, 3, 1, 3, 2, [ap; 0; 1; 99], 123, 1, 0, 0, 0, 18, 0), f);

%!test
%! assert (ordoplexeval (xt, [1 2], 2, 1, 3, 0, ap, 0, 1, 0, 0, 0, 18, 0), [0 0]);
%! assert (ordoplexeval (xt, [1 2], 2, 1, 3, -2, [], 0, 1, 0, 0, 0, 18, 0), [0 0]);
%! assert (ordoplexeval (xt, [1 2], 2, 1, 3, 2, ap, 0, 1, 0, 0, 7, 18, 0), [0 0]);
%! assert (size (ordoplexeval (xt, [1 2], 0, 1, 3, 2, ap, 0, 1, 0, 0, 0, 18, 0)), [1 0]);
## Every triple counts: a zero coefficient does not hide a NaN kernel value
## (a query coordinate that is NaN).
%! assert (isnan (ordoplexeval (xt, NaN, 1, 1, 3, 1, [0; 1; 0], 0, 1, 0, 0, 0, 18, 0)));
## A zero divisor takes the limit: 1 at the training point the query meets, 0 elsewhere.
%! assert (ordoplexeval (xt, [0 3 1], 3, 1, 3, 1, [0; 1; 2], 0, 1, 0, 0, 0, 0, 0), [2 -2 0]);
## Encoding of the queries: M' * (z - c) with M = 2, c = 1.
%! f = ordoplexeval (xt, [1.5 3], 2, 1, 3, 2, ap, 0, 2, 1, 1, 0, 18, 0);
%! assert (f, ordoplexeval (xt, [1 4], 2, 1, 3, 2, ap, 0, 1, 0, 0, 0, 18, 0));

## Shape test: no output.
%!error <undefined> f = ordoplexeval (xt, 1, 1, 1, 2, 2, ap, 0, 1, 0, 0, 0, 18, 0);

## Bad input: an error with an identifier, and the session goes on.
%!error id=ordoplexeval:nargin ordoplexeval (xt, 1, 1, 1, 3, 2, ap, 0, 1, 0, 0, 0, 18)
%!error id=ordoplexeval:badIndex ordoplexeval (xt, 1, 1, 1, 3, 2, [0; 3; 1; 0; 1; 1], 0, 1, 0, 0, 0, 18, 0)
%!error id=ordoplexeval:badIndex ordoplexeval (xt, 1, 1, 1, 3, 1, [-1; 0; 1], 0, 1, 0, 0, 0, 18, 0)
%!error id=ordoplexeval:badIndex ordoplexeval (xt, 1, 1, 1, 3, 1, [NaN; 0; 1], 0, 1, 0, 0, 0, 18, 0)
%!error id=ordoplexeval:tooShort ordoplexeval (xt, 1, 1, 1, 3, 3, ap, 0, 1, 0, 0, 0, 18, 0)
%!error id=ordoplexeval:tooShort ordoplexeval (xt, 1, 2, 1, 3, 2, ap, 0, 1, 0, 0, 0, 18, 0)
%!error id=ordoplexeval:tooShort ordoplexeval (xt, 1, 1, 1, 3, 2, ap, 0, [], 0, 1, 0, 18, 0)
%!error id=ordoplexeval:negativeCount ordoplexeval (xt, 1, -1, 1, 3, 2, ap, 0, 1, 0, 0, 0, 18, 0)
%!error id=ordoplexeval:notDouble ordoplexeval (xt, 1, 1, 1, 3, 2, single (ap), 0, 1, 0, 0, 0, 18, 0)
%!error id=ordoplexeval:notScalar ordoplexeval (xt, 1, 1, 1, 3, 2, ap, 0, 1, 0, 0, 0, {18}, 0)
%!test
%! try
%!   ordoplexeval (xt, 1, 1, 1, 3, 1, [0; 5; 1], 0, 1, 0, 0, 0, 18, 0);
%! catch err
%!   assert (err.identifier, 'ordoplexeval:badIndex');
%!   assert (! isempty (strfind (err.message, 'alpha_pairs')));
%! end
%! assert (ordoplexeval (xt, 1, 1, 1, 3, 1, [0; 1; 1], 0, 1, 0, 0, 0, 18, 0), exp (-1/18) - exp (-4/18), 1e-15);
