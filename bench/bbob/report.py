"""Figures of a benchmark run: aRT per function, dimension and target, the
table of plain against model, and the ECDF plot."""

import math

from optimizers import TARGET_EXPONENTS

# The functions where a ranking model is expected to save most: unimodal,
# ill-conditioned, solved to 1e-8 by the plain strategy without restarts.
UNIMODAL_SET = (1, 2, 8, 10, 11, 12, 13, 14)


def art(runs, target_exponent):
    """aRT at f - f_opt <= 10^target_exponent: the evaluations of all runs
    (to the target where reached, all of them where not) over the number of
    runs that reached it. Returns (aRT, successes, runs); aRT is inf when no
    run reached the target."""
    k = TARGET_EXPONENTS.index(target_exponent)
    spent, successes = 0, 0
    for r in runs:
        if r.hits[k] is not None:
            spent += r.hits[k]
            successes += 1
        else:
            spent += r.evals
    return (spent / successes if successes else math.inf), successes, len(runs)


def group(runs):
    """{(optimizer, fid, dim): [runs]}, leaving out runs that raised."""
    out = {}
    for r in runs:
        if not r.error:
            out.setdefault((r.optimizer, r.fid, r.dim), []).append(r)
    return out


def geometric_mean(values):
    values = [v for v in values if math.isfinite(v) and v > 0]
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else math.nan


def best_common_target(plain, model):
    """The smallest target both reach at least once, and plain/model aRT there."""
    for e in reversed(TARGET_EXPONENTS):
        a, b = art(plain, e)[0], art(model, e)[0]
        if math.isfinite(a) and math.isfinite(b):
            return e, a / b
    return None, math.nan


def _cell(value, successes, count):
    shown = "-" if not math.isfinite(value) else "%.0f" % value
    return "%s (%d/%d)" % (shown, successes, count)


def table(runs, names, baseline="plain", candidate="model", exponents=(-8, -3)):
    """Markdown lines: per function and dimension, aRT (successes/runs) of
    the baseline and the candidate at each target exponent, their ratio
    baseline/candidate, and the ratio at the best target both reach; then
    the geometric means of the ratios over UNIMODAL_SET per dimension."""
    groups = group(runs)
    fids = sorted({k[1] for k in groups})
    dims = sorted({k[2] for k in groups})
    header = "| f | dim |"
    rule = "|---|---|"
    for e in exponents:
        header += " %s 1e%d | %s 1e%d | ratio 1e%d |" % (baseline, e, candidate, e, e)
        rule += "---|---|---|"
    header += " best common target: ratio |"
    rule += "---|"
    lines = [header, rule]
    ratios = {(d, e): [] for d in dims for e in exponents}
    for fid in fids:
        for dim in dims:
            plain, model = groups.get((baseline, fid, dim)), groups.get((candidate, fid, dim))
            if not plain or not model:
                continue
            row = "| f%d %s | %d |" % (fid, names.get(fid, ""), dim)
            for e in exponents:
                pa, pb = art(plain, e), art(model, e)
                ratio = pa[0] / pb[0] if math.isfinite(pa[0]) and math.isfinite(pb[0]) else math.nan
                if fid in UNIMODAL_SET:
                    ratios[(dim, e)].append(ratio)
                row += " %s | %s | %s |" % (_cell(*pa), _cell(*pb), "-" if math.isnan(ratio) else "%.2f" % ratio)
            e, ratio = best_common_target(plain, model)
            row += " %s |" % ("-" if e is None else "1e%d: %.2f" % (e, ratio))
            lines.append(row)
    lines.append("")
    for dim in dims:
        parts = []
        for e in exponents:
            found = [r for r in ratios[(dim, e)] if math.isfinite(r)]
            parts.append("1e%d: %.2f over %d functions" % (e, geometric_mean(found), len(found)))
        lines.append("geometric mean of %s/%s aRT over f%s, %d-D: %s" % (
            baseline, candidate, ", f".join(map(str, UNIMODAL_SET)), dim, "; ".join(parts)))
    return lines


def ecdf_points(runs, dim):
    """For one optimizer's runs in one dimension: the sorted evaluations /
    dimension at which each (function, target, run) triple was reached, and
    the number of triples (reached or not)."""
    reached, total = [], 0
    for r in runs:
        if r.error or r.dim != dim:
            continue
        for h in r.hits:
            total += 1
            if h is not None:
                reached.append(h / dim)
    return sorted(reached), total


def ecdf_plot(runs, path, budget_factor, title=""):
    """ECDF of the runtimes (evaluations / dimension) over all (function,
    target 1e2 ... 1e-8, instance) triples, one panel per dimension, one line
    per optimizer, saved as PNG at path."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    dims = sorted({r.dim for r in runs})
    optimizers = sorted({r.optimizer for r in runs}, key=lambda n: (n != "plain", n))
    fig, axes = plt.subplots(1, len(dims), figsize=(4.2 * len(dims), 3.8), squeeze=False, sharey=True)
    for ax, dim in zip(axes[0], dims):
        for name in optimizers:
            reached, total = ecdf_points([r for r in runs if r.optimizer == name], dim)
            if not total:
                continue
            xs = [1.0 / dim] + reached + [budget_factor]
            ys = [0.0] + [(i + 1) / total for i in range(len(reached))] + [len(reached) / total]
            ax.step(xs, ys, where="post", label="%s (%d/%d)" % (name, len(reached), total))
        fids = sorted({r.fid for r in runs if r.dim == dim})
        ax.set_xscale("log")
        ax.set_xlim(1.0 / dim, budget_factor * 1.05)
        ax.set_ylim(0, 1)
        ax.set_xlabel("evaluations / dimension")
        ax.set_title("%d-D, %d functions" % (dim, len(fids)))
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(loc="upper left", fontsize=8)
    axes[0][0].set_ylabel("fraction of (function, target, run) solved")
    if title:
        import textwrap
        fig.suptitle("\n".join(textwrap.wrap(title, 45 * len(dims))), fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def ratio_table(runs, names, exponent=-8, baseline="plain", candidate="model"):
    """Markdown lines, one row per function and one column per dimension:
    baseline aRT / candidate aRT = ratio at the target 10^exponent, with the
    success counts."""
    groups = group(runs)
    fids = sorted({k[1] for k in groups})
    dims = sorted({k[2] for k in groups})
    lines = ["| f | " + " | ".join("%d-D: %s / %s = ratio" % (d, baseline, candidate) for d in dims) + " |",
             "|---|" + "---|" * len(dims)]
    for fid in fids:
        cells = []
        for dim in dims:
            plain, model = groups.get((baseline, fid, dim)), groups.get((candidate, fid, dim))
            if not plain or not model:
                cells.append("")
                continue
            pa, pb = art(plain, exponent), art(model, exponent)
            ratio = pa[0] / pb[0] if math.isfinite(pa[0]) and math.isfinite(pb[0]) else math.nan
            cells.append("%s / %s = %s" % (_cell(*pa), _cell(*pb), "-" if math.isnan(ratio) else "%.2f" % ratio))
        lines.append("| f%d %s | %s |" % (fid, names.get(fid, ""), " | ".join(cells)))
    return lines
