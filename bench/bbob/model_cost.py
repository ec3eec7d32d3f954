#!/usr/bin/python3
"""What ordomin's ranking model costs and how well it ranks, per generation.

Runs ordo.minimize with the model on BBOB functions (start uniform in
[-4, 4]^n, sigma0 2, budget 2000 n, stop at f - f_opt <= 1e-8, as run_bbob.py)
and prints, per run: evaluations, generations (true and model-only), the
model's milliseconds per generation (its training, scoring and measuring time
over all generations) and per trained model (the same time over the
generations of true evaluations, each of which trains one) and its mean ranking error on the fresh generations it
had not seen. Extra options go to every run with --option Name=value.

  bench/bbob/model_cost.py --dims 20 --functions 1,10 --instances 1
"""

import argparse
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)

import run_bbob  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--functions", default="1,2,10")
    parser.add_argument("--dims", default="20")
    parser.add_argument("--instances", default="1")
    parser.add_argument("--option", action="append", default=[], metavar="NAME=VALUE",
                        help="an ordomin option for every run (repeatable)")
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    a = parser.parse_args()
    sys.path.insert(0, os.path.join(os.path.abspath(a.build), "python"))
    import numpy as np
    import ordo
    import ordo_bbob

    extra = run_bbob.parse_options(a.option)
    os.environ["ORDO_NUM_THREADS"] = "1"
    print("%4s %4s %4s %8s %6s %6s %10s %10s %9s %8s" % ("f", "n", "inst", "evals", "gens", "model", "model ms/g",
                                                          "ms/trained", "rank err", "seconds"))
    per_gen_ms, per_fit_ms, errors = [], [], []
    for dim in run_bbob.numbers(a.dims):
        for fid in run_bbob.numbers(a.functions):
            for inst in run_bbob.numbers(a.instances):
                p = ordo_bbob.Problem(fid, dim, inst)
                x0 = np.asarray(run_bbob.start_point(fid, dim, inst))
                t0 = time.perf_counter()
                r = ordo.minimize(p, x0, 2.0, Surrogate=True, Seed=1000 * fid + inst, MaxFunEvals=2000 * dim,
                                  StopFitness=p.fopt + 1e-8, **extra)
                seconds = time.perf_counter() - t0
                e = np.asarray(r.per_generation["model_error"], dtype=float)
                e = e[np.isfinite(e)]
                ms = 1000.0 * r.model_time / max(1, r.nit)
                fit_ms = 1000.0 * r.model_time / max(1, r.nit - r.model_generations)
                per_gen_ms.append(ms)
                per_fit_ms.append(fit_ms)
                if e.size:
                    errors.append(float(e.mean()))
                print("%4d %4d %4d %8d %6d %6d %10.2f %10.2f %9.3f %8.1f" % (
                    fid, dim, inst, r.nfev, r.nit, r.model_generations, ms, fit_ms,
                    e.mean() if e.size else float("nan"), seconds), flush=True)
    if per_gen_ms:
        print("mean model ms/generation %.2f, ms/trained model %.2f, mean ranking error %.3f" % (
            sum(per_gen_ms) / len(per_gen_ms), sum(per_fit_ms) / len(per_fit_ms), sum(errors) / max(1, len(errors))))


if __name__ == "__main__":
    main()
