#!/usr/bin/python3
"""ordomin with and without its ranking model on the 24 noiseless BBOB
functions.

Each run starts at a point drawn uniformly from [-4, 4]^n (the same for both
modes), with sigma0 2, a budget of 2000 n evaluations and a stop at
f - f_opt <= 1e-8; the same settings on every function. Runs spread over a
process pool. Prints, per function and dimension, aRT (evaluations of all
runs over the successful ones) with the success counts at 1e-8 and 1e-3,
plain, model and their ratio; writes the table, every run (results.jsonl)
and the ECDF plot (ecdf.png) to the output folder.

  bench/bbob/run_bbob.py --dims 2,5 --instances 1-5           # Octave's ordomin
  bench/bbob/run_bbob.py --optimizer python --dims 10,20      # ordo.minimize, once it exists
  bench/bbob/run_bbob.py --report build/bench/bbob/run        # tables and plot again
  bench/bbob/run_bbob.py --reuse-plain build/bench/bbob/run --out ...    # a changed model, stored plain runs
"""

import argparse
import concurrent.futures
import dataclasses
import json
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)

import optimizers  # noqa: E402
import report  # noqa: E402


def numbers(text):
    """'1-5,8' -> [1, 2, 3, 4, 5, 8]"""
    out = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        out.extend(range(int(lo), int(hi or lo) + 1))
    return out


def parse_options(pairs):
    """['ActiveCovariance=true', 'PopSize=12'] -> {'ActiveCovariance': True, 'PopSize': 12.0}"""
    out = {}
    for pair in pairs:
        name, sep, text = pair.partition("=")
        if not sep or not name:
            sys.exit("--option takes NAME=VALUE, got %r" % pair)
        low = text.strip().lower()
        out[name.strip()] = True if low == "true" else False if low == "false" else float(text)
    return out


def start_point(fid, dim, instance):
    import numpy as np
    rng = np.random.default_rng([fid, dim, instance, 16])
    return list(rng.uniform(-4.0, 4.0, dim))


def tasks_for(fids, dims, instances, sigma0, budget_factor):
    """One batch per (function, dimension): its instances, largest dimensions first."""
    batches = []
    for dim in sorted(dims, reverse=True):
        for fid in fids:
            batches.append([optimizers.Task(fid, dim, i, start_point(fid, dim, i), sigma0, budget_factor * dim,
                                            seed=1000 * fid + i) for i in instances])
    return batches


def make_optimizers(kind, build, extra=None):
    if kind == "octave":
        return [optimizers.OctaveOrdomin(s, os.path.join(build, "mex"), os.path.join(build, "bench", "bbob"),
                                         extra=extra) for s in (False, True)]
    if not optimizers.python_minimize_available():
        sys.exit("ordo.minimize is not in this build of the Python module: use --optimizer octave")
    return [optimizers.PythonOrdomin(s, extra=extra) for s in (False, True)]


def settings_of(a, extra):
    """What a plain run depends on besides its task: stored beside the runs."""
    return {"optimizer": a.optimizer, "sigma0": a.sigma0, "budget_factor": a.budget_factor, "options": extra}


def stored_plain(folder, settings):
    """{(fid, dim, instance): Run} of the plain runs stored in folder, which
    must have been made with the same settings."""
    path = os.path.join(folder, "settings.json")
    if not os.path.exists(path):
        sys.exit("--reuse-plain: %s has no settings.json (made by an older run_bbob.py)" % folder)
    with open(path) as f:
        stored = json.load(f)
    if stored != settings:
        sys.exit("--reuse-plain: %s was made with other settings: %s" % (folder, stored))
    return {(r.fid, r.dim, r.instance): r for r in load(folder) if r.optimizer == "plain" and not r.error}


def run_all(opts, batches, workers, reuse=None):
    """Every optimizer on every batch; a plain batch whose runs are all in
    reuse is taken from there instead of run again."""
    runs = []
    reuse = reuse or {}
    jobs = []
    for b in batches:
        for o in opts:
            kept = [reuse.get((t.fid, t.dim, t.instance)) for t in b] if o.name == "plain" else [None]
            if all(kept):
                runs.extend(kept)
            else:
                jobs.append((o, b))
    with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
        futures = {pool.submit(o.run, b): (o.name, b[0].fid, b[0].dim) for o, b in jobs}
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            name, fid, dim = futures[future]
            batch = future.result()
            runs.extend(batch)
            solved = sum(r.hits[-1] is not None for r in batch)
            print("[%d/%d] %s f%d %d-D: %d/%d solved, %.1f s" % (done, len(futures), name, fid, dim, solved,
                  len(batch), sum(r.seconds for r in batch)), file=sys.stderr, flush=True)
    return runs


def save(runs, folder):
    with open(os.path.join(folder, "results.jsonl"), "w") as f:
        for r in runs:
            f.write(json.dumps(dataclasses.asdict(r)) + "\n")


def load(folder):
    with open(os.path.join(folder, "results.jsonl")) as f:
        return [optimizers.Run(**json.loads(line)) for line in f if line.strip()]


def write_report(runs, folder, budget_factor, note):
    import ordo_bbob
    names = {fid: ordo_bbob.function_name(fid) for fid in range(1, ordo_bbob.FUNCTION_COUNT + 1)}
    errors = [r for r in runs if r.error]
    lines = ["aRT at 1e-8 (successes/runs), plain / model = ratio:", ""] + report.ratio_table(runs, names)
    lines += ["", "aRT at 1e-8 and 1e-3 (successes/runs):", ""] + report.table(runs, names)
    seconds = {}
    for r in runs:
        if not r.error:
            seconds.setdefault((r.optimizer, r.dim), []).append(r.seconds)
    lines.append("")
    for (name, dim), s in sorted(seconds.items()):
        lines.append("time per run, %s, %d-D: mean %.2f s, longest %.2f s" % (name, dim, sum(s) / len(s), max(s)))
    if errors:
        lines.append("runs that raised (left out): %d, first: %s f%d %d-D instance %d: %s" % (
            len(errors), errors[0].optimizer, errors[0].fid, errors[0].dim, errors[0].instance, errors[0].error))
    text = note + "\n\n" + "\n".join(lines) + "\n"
    with open(os.path.join(folder, "table.md"), "w") as f:
        f.write(text)
    print(text)
    png = os.path.join(folder, "ecdf.png")
    report.ecdf_plot(runs, png, budget_factor, title=note)
    print("ECDF plot:", png)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--functions", default="1-24", help="function ids, e.g. 1-24 or 1,2,8,10-14")
    parser.add_argument("--dims", default="2,5", help="dimensions, e.g. 2,5,10,20")
    parser.add_argument("--instances", default="1-5", help="instance numbers, e.g. 1-5")
    parser.add_argument("--optimizer", choices=("octave", "python"), default="octave")
    parser.add_argument("--workers", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--budget-factor", type=int, default=2000, help="budget in evaluations per dimension")
    parser.add_argument("--sigma0", type=float, default=2.0)
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--out", default=None, help="output folder (default: <build>/bench/bbob/run)")
    parser.add_argument("--report", metavar="FOLDER", help="only redo the table and plot of a stored run")
    parser.add_argument("--reuse-plain", metavar="FOLDER",
                        help="take the plain runs from a stored run with the same settings; run only the model")
    parser.add_argument("--option", action="append", default=[], metavar="NAME=VALUE",
                        help="an ordomin option for every run, plain and model (repeatable)")
    a = parser.parse_args()
    build = os.path.abspath(a.build)
    sys.path.insert(0, os.path.join(build, "python"))

    if a.report:
        runs = load(a.report)
        dims = sorted({r.dim for r in runs})
        note = "stored run, dims %s, %d runs" % (dims, len(runs))
        write_report(runs, a.report, a.budget_factor, note)
        return
    out = os.path.abspath(a.out or os.path.join(build, "bench", "bbob", "run"))
    os.makedirs(out, exist_ok=True)
    fids, dims, instances = numbers(a.functions), numbers(a.dims), numbers(a.instances)
    extra = parse_options(a.option)
    opts = make_optimizers(a.optimizer, build, extra)
    settings = settings_of(a, extra)
    reuse = stored_plain(os.path.abspath(a.reuse_plain), settings) if a.reuse_plain else None
    t0 = time.time()
    runs = run_all(opts, tasks_for(fids, dims, instances, a.sigma0, a.budget_factor), a.workers, reuse)
    save(runs, out)
    with open(os.path.join(out, "settings.json"), "w") as f:
        json.dump(settings, f)
    note = ("ordomin (%s), f%s, %s-D, instances %s, x0 uniform in [-4,4]^n, sigma0 %g, budget %d n, "
            "%d workers, %.0f s%s" % (a.optimizer, a.functions, a.dims, a.instances, a.sigma0, a.budget_factor,
                                     a.workers, time.time() - t0,
                                     "".join(", %s=%s" % kv for kv in sorted(extra.items()))))
    write_report(runs, out, a.budget_factor, note)


if __name__ == "__main__":
    main()
