#include "ordomin_run.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "errors.hpp"

namespace ordo::ordomin {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Periodic reflection into [lo, hi]: the identity inside, mirrored at each
// finite bound (period 2*(hi - lo) when both are finite); a zero-width box
// gives its one value. The result is clamped so rounding never leaves the box.
double Reflect(double x, double lo, double hi) {
  const bool haveLo = std::isfinite(lo), haveHi = std::isfinite(hi);
  double p = x;
  if (haveLo && haveHi) {
    const double width = hi - lo;
    if (!(width > 0)) return lo;
    double t = std::fmod(x - lo, 2 * width);
    if (t < 0) t += 2 * width;
    p = t <= width ? lo + t : lo + (2 * width - t);
  } else if (haveLo) {
    p = x >= lo ? x : lo + (lo - x);
  } else if (haveHi) {
    p = x <= hi ? x : hi - (x - hi);
  }
  if (std::isnan(p)) return p;
  return std::min(std::max(p, lo), hi);
}

void IntoBox(const State& s, const double* x, double* point) {
  for (int i = 0; i < s.n; ++i) point[i] = Reflect(x[i], s.options.lowerBounds[i], s.options.upperBounds[i]);
}

// printf of one number the way Octave's fprintf shows it: NaN and Inf as words.
std::string Number(const char* format, int width, double v) {
  char text[64];
  if (std::isnan(v) || std::isinf(v))
    std::snprintf(text, sizeof text, "%*s", width, std::isnan(v) ? "NaN" : (v > 0 ? "Inf" : "-Inf"));
  else
    std::snprintf(text, sizeof text, format, v);
  return text;
}

void ShowProgress(const State& s, Record& record, bool onModel) {
  char head[64];
  std::snprintf(head, sizeof head, "%6d %8.0f ", s.generations, s.evaluations);
  record.display += head + Number("%13.6e", 13, s.bestValue) + " " + Number("%11.4e", 11, s.run.distribution.sigma) +
                    " " + Number("%9.3f", 9, s.run.modelError) + (onModel ? "      1\n" : "      0\n");
}

void PlaceColumn(State& s, int column) {
  const std::size_t at = static_cast<std::size_t>(column) * s.n;
  Generation& g = s.generation;
  Transform(s.run.distribution, s.n, &g.z[at], &g.y[at], &g.x[at]);
  IntoBox(s, &g.x[at], &g.points[at]);
}

void DrawColumn(State& s, int column) {
  const std::size_t at = static_cast<std::size_t>(column) * s.n;
  for (int i = 0; i < s.n; ++i) s.generation.z[at + i] = s.random.Normal();
  PlaceColumn(s, column);
}

void BeginRun(State& s, int lambda, double sigma0, bool small, Record& record) {
  Run run;
  run.index = s.run.index + 1;
  run.lambda = lambda;
  run.sigma0 = sigma0;
  run.small = small;
  run.startEvaluations = s.evaluations;
  run.distribution = Distribution::Start(s.runStart.empty() ? s.x0 : s.runStart, sigma0);
  run.archive.n = s.n;
  s.runStart.clear();
  s.run = std::move(run);
  s.generation = Generation{};
  if (!small) {
    s.largeRuns += 1;
    s.lastLargeLambda = lambda;
  }
  if (s.options.displayIter && s.run.index > 1) {
    char line[128];
    std::snprintf(line, sizeof line, "restart %d: PopSize %d, sigma0 %.4g\n", s.run.index - 1, lambda, sigma0);
    record.display += line;
  }
}

// A restart's population and step size: IPOP multiplies the population of
// the large runs by IncPopSize; BIPOP runs a small population (between half
// the last large one and the first, log-uniformly in U^2, with a step size
// down to 1/100) whenever the small runs have used fewer evaluations than
// the large ones, after a first large restart.
void BeginNextRun(State& s, Record& record) {
  s.restartDue = false;
  s.restartsDone += 1;
  const Options& o = s.options;
  const bool small = o.bipop && s.largeRuns >= 2 && s.smallEvaluations < s.largeEvaluations;
  if (small) {
    const double u1 = s.random.Uniform(), u2 = s.random.Uniform();
    const double base = 0.5 * s.lastLargeLambda / o.popSize;
    const int lambda = std::max(2, static_cast<int>(std::floor(o.popSize * std::pow(base, u1 * u1))));
    BeginRun(s, lambda, s.sigma0 * std::pow(10.0, -2 * u2), true, record);
  } else {
    const double lambda = std::floor(o.popSize * std::pow(o.incPopSize, s.largeRuns));
    if (!(lambda < 1e8)) throw OutOfMemory(0);
    BeginRun(s, static_cast<int>(lambda), s.sigma0, false, record);
  }
}

[[noreturn]] void NothingUsable(const char* how, double calls) {
  char text[160];
  std::snprintf(text, sizeof text, "fun returned nothing usable (a real scalar that is not NaN) in %.0f calls%s", calls,
                how);
  throw InputError("badFunctionValue", text);
}

bool Restartable(const std::string& reason) { return reason == "TolX" || reason == "TolFun" || reason == "ConditionCov"; }

// The current run has stopped: a restart follows when one is left and the
// budget allows it; else the optimization ends.
void EndRun(State& s, const std::string& reason, Record& record) {
  const Run& r = s.run;
  const double used = s.evaluations - r.startEvaluations;
  record.runs.push_back({r.lambda, r.sigma0, r.small, r.startEvaluations, used, r.generations, r.bestValue, reason});
  (r.small ? s.smallEvaluations : s.largeEvaluations) += used;
  s.generation.active = false;
  if (Restartable(reason) && s.restartsDone < s.options.restarts && s.evaluations < s.options.maxFunEvals) {
    s.restartDue = true;
    return;
  }
  s.stopReason = reason;
  if (!s.haveBest) NothingUsable("", s.evaluations);
}

void RecordGeneration(State& s, Record& record, bool onModel, double measured, bool stopping) {
  const Run& r = s.run;
  record.generations.push_back(
      {s.evaluations, onModel, measured, r.modelLeft, r.distribution.sigma, s.bestValue, r.index});
  if (s.options.displayIter && (s.generations % 10 == 0 || stopping)) ShowProgress(s, record, onModel);
}

// Whether the quadratic model screens the generations (else the Gaussian
// one ranks whole generations).
bool QuadraticScreens(const State& s) { return s.options.quadraticModel && s.n <= kMostQuadraticVariables; }

// The quadratic model's error on the newest archive points (which it has
// learned from): of their pairs of different values, the fraction it does
// not score in their order (an equal score is wrong). Equal values say
// nothing; NaN when no pair differs or the model fails.
double RecentError(const Run& r, const ModelSettings& ms) {
  const Archive& a = r.archive;
  const int k = std::min(a.size(), ms.screenPoints), first = a.size() - k;
  std::vector<double> score(k);
  if (!r.quadModel.trained || !ScorePoints(r.quadModel, &a.x[static_cast<std::size_t>(first) * a.n], k, score.data()))
    return NAN;
  double pairs = 0, wrong = 0;
  for (int p = 0; p < k; ++p)
    for (int q = p + 1; q < k; ++q) {
      const double fp = a.f[first + p], fq = a.f[first + q];
      if (fp == fq) continue;
      pairs += 1;
      if (fp < fq ? !(score[p] > score[q]) : !(score[q] > score[p])) wrong += 1;
    }
  return pairs > 0 ? wrong / pairs : NAN;
}

// The strategy's update after a ranked generation, the next model (unless
// screening has just retrained it), and the stopping rules.
void FinishGeneration(State& s, const std::vector<int>& order, bool onModel, double measured, Record& record,
                      bool screened = false) {
  Run& r = s.run;
  const int n = s.n;
  const StrategyParameters p = r.parameters(n, s.options.activeCovariance);
  std::string reason;
  if (!Update(p, r.distribution, s.generation.z.data(), s.generation.y.data(), order.data())) reason = "ConditionCov";
  s.generation.active = false;
  s.generations += 1;
  r.generations += 1;
  const Distribution& d = r.distribution;

  if (!onModel && !screened && reason.empty()) {
    // A model for the next generations, trained on the points evaluated so
    // far: the quadratic one screens them, the Gaussian one ranks whole
    // generations while its error on fresh ones is low.
    r.modelLeft = 0;
    const ModelSettings ms = r.settings(n);
    if (s.options.surrogate && r.archive.size() >= ms.nFirst) {
      const auto t0 = Clock::now();
      const std::vector<double> M = InverseRootOverSigma(d, n);
      if (QuadraticScreens(s)) {
        r.quadModel = TrainModel(r.archive, M, d.mean, ms, ModelKind::kQuadratic);
        r.quadFit = RecentError(r, ms);
      } else {
        r.model = TrainModel(r.archive, M, d.mean, ms);
        if (!std::isnan(r.modelError) && r.model.trained) r.modelLeft = GrantedRun(ms, r.modelError);
      }
      s.modelTime += Seconds(t0);
    }
  }

  if (reason.empty()) {
    const std::size_t N = n;
    bool small = true;
    for (int i = 0; i < n && small; ++i)
      small = d.sigma * std::sqrt(d.C[i * N + i]) < s.options.tolX && d.sigma * std::fabs(d.pc[i]) < s.options.tolX;
    const std::size_t window = 10 + static_cast<std::size_t>(std::ceil(30.0 * n / r.lambda));
    if (s.evaluations >= s.options.maxFunEvals) {
      reason = "MaxFunEvals";
    } else if (small) {
      reason = "TolX";
    } else if ((!onModel || screened) && r.recentBests.size() >= window) {
      const auto [lo, hi] = std::minmax_element(r.recentBests.end() - window, r.recentBests.end());
      const auto [flo, fhi] = std::minmax_element(r.lastValues.begin(), r.lastValues.end());
      if (*hi - *lo <= s.options.tolFun && *fhi - *flo <= s.options.tolFun) reason = "TolFun";
    }
  }
  RecordGeneration(s, record, onModel, measured, !reason.empty());
  if (!reason.empty()) EndRun(s, reason, record);
}

// A trained model's ranking error on the k fresh points X (best first),
// folded into its smoothed error with weight a; a model that fails is
// dropped. Returns the measured error (NaN when there was none).
double MeasureModel(RankingModelFit& model, double& smoothed, const double* X, int k, double a) {
  if (!model.trained) return NAN;
  const double err = RankingError(model, X, k);
  if (std::isnan(err)) {
    const ModelKind kind = model.kind;
    model = RankingModelFit{};
    model.kind = kind;
    smoothed = NAN;
  } else if (std::isnan(smoothed)) {
    smoothed = err;
  } else {
    smoothed = (1 - a) * smoothed + a * err;
  }
  return err;
}

// The TolFun window of the run's latest best values, and the values of its latest evaluated generation.
void KeepRecentValues(State& s, double best, std::vector<double> values) {
  Run& r = s.run;
  r.recentBests.push_back(best);
  const std::size_t window = 10 + static_cast<std::size_t>(std::ceil(30.0 * s.n / r.lambda));
  if (r.recentBests.size() > window) r.recentBests.erase(r.recentBests.begin());
  r.lastValues = std::move(values);
}

// Whether the next generation is screened: the quadratic model is trained
// and ranks the newest points well.
bool ScreeningReady(const State& s) {
  const Run& r = s.run;
  return s.options.surrogate && QuadraticScreens(s) && r.quadModel.trained &&
         r.quadFit <= r.settings(s.n).screenError;
}

// The given columns of the generation, best scored by the quadratic model
// first (equal scores keep their order); empty when the model fails.
std::vector<int> ScoredOrder(State& s, const std::vector<int>& columns) {
  const int n = s.n, k = static_cast<int>(columns.size());
  std::vector<double> X(static_cast<std::size_t>(n) * k), score(k);
  for (int j = 0; j < k; ++j)
    std::copy_n(&s.generation.points[static_cast<std::size_t>(columns[j]) * n], n, &X[static_cast<std::size_t>(j) * n]);
  const auto t0 = Clock::now();
  const bool scored = ScorePoints(s.run.quadModel, X.data(), k, score.data());
  s.modelTime += Seconds(t0);
  if (!scored) return {};
  std::vector<int> at(k);
  std::iota(at.begin(), at.end(), 0);
  std::stable_sort(at.begin(), at.end(), [&](int a, int b) { return -score[a] < -score[b]; });
  std::vector<int> out(k);
  for (int j = 0; j < k; ++j) out[j] = columns[at[j]];
  return out;
}

// A screened generation's chunk has its values: they join the archive and
// the quadratic model learns from them. When it then ranks the newest points
// well, or every point is evaluated, the generation ends, the evaluated
// points first (by value), the rest after them as the model scores them;
// else the next chunk, twice as large, of the best scored points waits.
void ScreenStep(State& s, Record& record) {
  Run& r = s.run;
  Generation& g = s.generation;
  const int n = s.n, lambda = r.lambda;
  const ModelSettings ms = r.settings(n);
  const int fresh = static_cast<int>(g.evaluated.size()) - g.archived;
  std::vector<double> X(static_cast<std::size_t>(n) * fresh), F(fresh);
  for (int j = 0; j < fresh; ++j) {
    const int column = g.evaluated[g.archived + j];
    std::copy_n(&g.points[static_cast<std::size_t>(column) * n], n, &X[static_cast<std::size_t>(j) * n]);
    F[j] = g.f[column];
  }
  r.archive.Append(X.data(), F.data(), fresh, ms.nTrain);
  g.archived += fresh;

  const auto t0 = Clock::now();
  const Distribution& d = r.distribution;
  r.quadModel = TrainModel(r.archive, InverseRootOverSigma(d, n), d.mean, ms, ModelKind::kQuadratic);
  const double err = RecentError(r, ms);
  r.quadFit = err;
  s.modelTime += Seconds(t0);

  std::vector<bool> done(lambda, false);
  for (int c : g.evaluated) done[c] = true;
  std::vector<int> rest;
  for (int c = 0; c < lambda; ++c)
    if (!done[c]) rest.push_back(c);
  const std::vector<int> scored = rest.empty() ? rest : ScoredOrder(s, rest);
  // The model's picks must also do as well as the latest generation
  // evaluated in full did. A model can order the newest points and still
  // lead astray: an indefinite quadratic's best-scored points drift uphill
  // along its negative curvature, every one of them evaluated and learned,
  // while the step size grows without bound.
  double picked = INFINITY;
  for (int c : g.evaluated) picked = std::min(picked, g.f[c]);
  const bool behind = picked > r.fullGenerationBest;
  if (!rest.empty() && (scored.empty() || !(err <= ms.screenError) || behind)) {
    // Not yet: the next chunk (all that is left when the model fails).
    g.chunk = scored.empty() ? static_cast<int>(rest.size()) : std::min(static_cast<int>(rest.size()), 2 * g.chunk);
    const std::vector<int>& from = scored.empty() ? rest : scored;
    g.pending.assign(from.begin(), from.begin() + g.chunk);
    return;
  }
  // Equal values in column order, as in a generation evaluated in full.
  std::vector<int> order = g.evaluated;
  std::sort(order.begin(), order.end());
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return g.f[a] < g.f[b]; });
  std::vector<double> values;
  for (int c : order) values.push_back(g.f[c]);
  KeepRecentValues(s, values.front(), values);
  if (rest.empty()) r.fullGenerationBest = values.front();
  order.insert(order.end(), scored.begin(), scored.end());
  FinishGeneration(s, order, !scored.empty(), err, record, true);
}

void FinishEvaluatedGeneration(State& s, Record& record) {
  Run& r = s.run;
  Generation& g = s.generation;
  const int n = s.n, lambda = r.lambda;
  std::vector<int> order(lambda);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return g.f[a] < g.f[b]; });
  double measured = NAN;
  if (r.model.trained || r.quadModel.trained) {
    // The models saw none of these points: their ranking of them measures their quality.
    std::vector<double> best_first(static_cast<std::size_t>(n) * lambda);
    for (int j = 0; j < lambda; ++j)
      std::copy_n(&g.points[static_cast<std::size_t>(order[j]) * n], n, &best_first[static_cast<std::size_t>(j) * n]);
    const double a = r.settings(n).smoothing;
    const auto t0 = Clock::now();
    const double err = MeasureModel(r.model, r.modelError, best_first.data(), lambda, a);
    const double quadErr = MeasureModel(r.quadModel, r.quadError, best_first.data(), lambda, a);
    s.modelTime += Seconds(t0);
    measured = QuadraticScreens(s) ? quadErr : err;
  }
  r.archive.Append(g.points.data(), g.f.data(), lambda, r.settings(n).nTrain);
  KeepRecentValues(s, g.f[order[0]], g.f);
  r.fullGenerationBest = g.f[order[0]];
  FinishGeneration(s, order, false, measured, record);
}

// Replaces a drawn column by the quadratic model's minimizer, its deviate
// shortened to at most sqrt(n) + 2n/(n+2) so that one point far out cannot
// drive the step size and the covariance.
void InjectModelOptimum(State& s, int column) {
  std::vector<double> target;
  const auto t0 = Clock::now();
  const bool have = ModelOptimum(s.run.quadModel, target);
  s.modelTime += Seconds(t0);
  if (!have) return;
  const int n = s.n;
  const std::size_t N = n;
  const Distribution& d = s.run.distribution;
  std::vector<double> z(n);
  double norm2 = 0;
  for (int k = 0; k < n; ++k) {
    double dot = 0;
    for (int j = 0; j < n; ++j) dot += d.B[k * N + j] * (target[j] - d.mean[j]);
    z[k] = dot / d.sigma / d.D[k];
    norm2 += z[k] * z[k];
  }
  const double limit = std::sqrt(static_cast<double>(n)) + 2.0 * n / (n + 2);
  const double norm = std::sqrt(norm2);
  if (!std::isfinite(norm)) return;
  if (norm > limit)
    for (double& v : z) v *= limit / norm;
  std::copy(z.begin(), z.end(), s.generation.z.begin() + static_cast<std::ptrdiff_t>(column) * n);
  PlaceColumn(s, column);
}

// Draws a generation; when the model may rank it, does so and finishes it.
// Returns true when the generation waits for true values.
bool NextGeneration(State& s, Record& record) {
  Run& r = s.run;
  const int n = s.n, lambda = r.lambda;
  const std::size_t size = static_cast<std::size_t>(n) * lambda;
  Generation& g = s.generation;
  g.z.assign(size, 0.0);
  g.y.assign(size, 0.0);
  g.x.assign(size, 0.0);
  g.points.assign(size, 0.0);
  g.f.assign(lambda, 0.0);
  g.screening = false;
  g.evaluated.clear();
  g.archived = 0;
  g.chunk = 0;
  for (int c = 0; c < lambda; ++c) DrawColumn(s, c);
  RankingModelFit& ranking = r.model;
  if (r.modelLeft > 0 && ranking.trained) {
    std::vector<double> score(lambda);
    const auto t0 = Clock::now();
    const bool scored = ScorePoints(ranking, g.points.data(), lambda, score.data());
    s.modelTime += Seconds(t0);
    if (scored) {
      r.modelLeft -= 1;
      std::vector<int> order(lambda);
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return -score[a] < -score[b]; });
      FinishGeneration(s, order, true, NAN, record);
      return false;
    }
    const ModelKind kind = ranking.kind;
    ranking = RankingModelFit{};
    ranking.kind = kind;
    r.modelLeft = 0;
  }
  g.active = true;
  g.pending.resize(lambda);
  std::iota(g.pending.begin(), g.pending.end(), 0);
  if (ScreeningReady(s)) {
    InjectModelOptimum(s, lambda - 1);
    const std::vector<int> scored = ScoredOrder(s, g.pending);
    if (!scored.empty()) {
      g.screening = true;
      g.chunk = std::min(lambda, r.settings(n).firstChunk);
      g.pending.assign(scored.begin(), scored.begin() + g.chunk);
    }
  }
  return true;
}

int Asked(const State& s) {
  const double room = s.options.maxFunEvals - s.evaluations;
  const double pending = static_cast<double>(s.generation.pending.size());
  return static_cast<int>(std::max(0.0, std::min(pending, room)));
}

// The generation ends before all its points have values: no update; the
// reason ends the optimization.
void EndUnfinished(State& s, const std::string& reason, Record& record) {
  s.generation.active = false;
  s.generations += 1;
  s.run.generations += 1;
  RecordGeneration(s, record, false, NAN, true);
  EndRun(s, reason, record);
}

}  // namespace

State Start(const std::vector<double>& x0, double sigma0, const Options& options, Record& record) {
  State s;
  s.n = static_cast<int>(x0.size());
  s.x0 = x0;
  s.sigma0 = sigma0;
  s.options = options;
  s.random.Seed(options.seed);
  if (options.displayIter) {
    char line[128];
    std::snprintf(line, sizeof line, "%6s %8s %13s %11s %9s %6s\n", "gen", "evals", "best", "sigma", "modelerr",
                  "onmod");
    record.display += line;
  }
  BeginRun(s, options.popSize, sigma0, false, record);
  return s;
}

bool Stopped(const State& s) { return !s.stopReason.empty(); }

Points Ask(State& s, Record& record) {
  Points out;
  while (!Stopped(s) && !s.generation.active) {
    if (s.restartDue) BeginNextRun(s, record);
    NextGeneration(s, record);
  }
  if (Stopped(s)) return out;
  out.count = Asked(s);
  out.x.resize(static_cast<std::size_t>(out.count) * s.n);
  for (int j = 0; j < out.count; ++j)
    std::copy_n(&s.generation.points[static_cast<std::size_t>(s.generation.pending[j]) * s.n], s.n,
                &out.x[static_cast<std::size_t>(j) * s.n]);
  return out;
}

void Tell(State& s, const double* X, const double* f, int k, Record& record) {
  Generation& g = s.generation;
  if (Stopped(s) || !g.active) throw InputError("badTell", "no points are waiting for values: ask for them first");
  if (k < 0 || k > Asked(s))
    throw InputError("badTell", "got " + std::to_string(k) + " values for " + std::to_string(Asked(s)) +
                                    " points asked for");
  const int n = s.n;
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < n; ++i)
      if (!(X[static_cast<std::size_t>(j) * n + i] == g.points[static_cast<std::size_t>(g.pending[j]) * n + i]))
        throw InputError("badTell", "point " + std::to_string(j + 1) + " is not the point asked for");
  Run& r = s.run;
  std::vector<int> unusable;
  bool reached = false;
  for (int j = 0; j < k; ++j) {
    const int column = g.pending[j];
    const double v = f[j];
    s.evaluations += 1;
    if (std::isnan(v)) {
      s.unusableInARow += 1;
      unusable.push_back(column);
    } else {
      s.unusableInARow = 0;
      g.f[column] = v;
      if (g.screening) g.evaluated.push_back(column);
      if (v < s.bestValue || !s.haveBest) {
        s.bestValue = v;
        s.bestX.assign(&g.points[static_cast<std::size_t>(column) * n],
                       &g.points[static_cast<std::size_t>(column) * n] + n);
        s.haveBest = true;
      }
      r.bestValue = std::min(r.bestValue, v);
      if (v <= s.options.stopFitness) reached = true;
    }
    record.history.insert(record.history.end(), {s.evaluations, v, s.bestValue});
  }
  if (s.unusableInARow >= 10 * r.lambda) NothingUsable(" in a row", s.unusableInARow);
  // Unusable points go first, redrawn from the same distribution.
  std::vector<int> pending = unusable;
  pending.insert(pending.end(), g.pending.begin() + k, g.pending.end());
  g.pending = pending;
  for (int column : unusable) DrawColumn(s, column);

  if (reached) {
    EndUnfinished(s, "StopFitness", record);
    return;
  }
  if (g.pending.empty()) {
    if (!g.screening) {
      FinishEvaluatedGeneration(s, record);
      return;
    }
    ScreenStep(s, record);  // may ask for the next chunk
    if (!g.active || g.pending.empty()) return;
  }
  if (s.evaluations >= s.options.maxFunEvals) EndUnfinished(s, "MaxFunEvals", record);
}

void SetRunStart(State& s, const std::vector<double>& x) {
  if (static_cast<int>(x.size()) != s.n) throw InputError("badX0", "a start point must have n values");
  for (double v : x)
    if (!std::isfinite(v)) throw InputError("badX0", "a start point must hold finite values");
  s.runStart = x;
}

void CheckState(const State& s) {
  const auto bad = [](const char* what) { throw InputError("badState", std::string("the state is damaged: ") + what); };
  const std::size_t n = s.n;
  if (s.n < 1 || s.x0.size() != n || s.options.lowerBounds.size() != n || s.options.upperBounds.size() != n)
    bad("dimension");
  const Run& r = s.run;
  const Distribution& d = r.distribution;
  if (r.lambda < 2 || d.mean.size() != n || d.C.size() != n * n || d.B.size() != n * n || d.D.size() != n ||
      d.pc.size() != n || d.ps.size() != n)
    bad("distribution");
  if (!s.runStart.empty() && s.runStart.size() != n) bad("start point");
  if (s.haveBest && s.bestX.size() != n) bad("best point");
  const Generation& g = s.generation;
  const std::size_t size = n * r.lambda;
  if (g.active) {
    if (g.z.size() != size || g.f.size() != static_cast<std::size_t>(r.lambda))
      bad("generation");
    std::vector<bool> seen(r.lambda, false);
    for (int c : g.pending) {
      if (c < 0 || c >= r.lambda || seen[c]) bad("pending points");
      seen[c] = true;
    }
    std::vector<bool> valued(r.lambda, false);
    for (int c : g.evaluated) {
      if (c < 0 || c >= r.lambda || valued[c] || seen[c]) bad("evaluated points");
      valued[c] = true;
    }
    if (g.archived < 0 || g.archived > static_cast<int>(g.evaluated.size()) || g.chunk < 0 ||
        (g.screening && g.chunk < 1) || (!g.screening && !g.evaluated.empty()))
      bad("screening");
  }
  if (r.archive.n != s.n || r.archive.x.size() != n * r.archive.f.size()) bad("archive");
  const auto damaged = [&](const RankingModelFit& m, std::size_t points, std::size_t coefficients) {
    return m.trained && (m.n != s.n || m.N < 3 || m.x.size() != points || m.alpha.size() != coefficients ||
                         m.M.size() != n * n || m.center.size() != n);
  };
  // The Gaussian model keeps its points and a coefficient per pair; the quadratic one its coefficients.
  if (damaged(r.model, n * r.model.N, r.model.N - 1) ||
      damaged(r.quadModel, 0, QuadraticTerms(s.n, r.quadModel.N)) ||
      (r.quadModel.trained && QuadraticTerms(s.n, r.quadModel.N) == 0))
    bad("model");
  if (r.modelLeft < 0 || r.modelLeft > r.settings(s.n).maxRun) bad("model run");
  const auto words = s.random.Save();
  if (std::all_of(words.begin(), words.begin() + 8, [](std::uint32_t w) { return w == 0; })) bad("generator");
}

void RestoreDerived(State& s) {
  Generation& g = s.generation;
  if (!g.active) return;
  const std::size_t size = g.z.size();
  g.y.assign(size, 0.0);
  g.x.assign(size, 0.0);
  g.points.assign(size, 0.0);
  for (int c = 0; c < s.run.lambda; ++c) PlaceColumn(s, c);
}

}  // namespace ordo::ordomin
