// The fields of a State, listed once, for the hosts that hand the state to
// the caller as a plain structure of numbers and read it back (Octave's and
// MATLAB's ordomin_start/ask/tell). A visitor provides
//   Int(name, int&), Real(name, double&), Flag(name, bool&), Text(name, std::string&),
//   Reals(name, std::vector<double>&, rows), Ints(name, std::vector<int>&),
//   Random(name, Generator&), Settings(name, Options&, n, sigma0)
// and either writes each field out or reads it back in; CheckState then
// checks what was read and RestoreDerived recomputes what follows from it.
#pragma once

#include <string>

#include "ordomin_run.hpp"

namespace ordo::ordomin {

// One ranking model's fields: whether it is trained, then <prefix>N, X,
// Alpha, Scale (the Gaussian model's divisor; the quadratic one has none),
// M and Center.
template <class Visitor>
void VisitModel(Visitor& v, const char* haveName, const std::string& prefix, RankingModelFit& m, int n,
                ModelKind kind) {
  v.Flag(haveName, m.trained);
  v.Int((prefix + "N").c_str(), m.N);
  m.n = n;
  m.kind = kind;
  v.Reals((prefix + "X").c_str(), m.x, n);
  v.Reals((prefix + "Alpha").c_str(), m.alpha, 1);
  if (kind == ModelKind::kGaussian) v.Real((prefix + "Scale").c_str(), m.scale);
  v.Reals((prefix + "M").c_str(), m.M, n);
  v.Reals((prefix + "Center").c_str(), m.center, n);
}

template <class Visitor>
void VisitState(State& s, Visitor& v) {
  v.Int("n", s.n);
  v.Reals("x0", s.x0, s.n);
  v.Real("sigma0", s.sigma0);
  v.Settings("options", s.options, s.n, s.sigma0);
  v.Random("random", s.random);
  v.Real("counteval", s.evaluations);
  v.Flag("haveBest", s.haveBest);
  v.Reals("xmin", s.bestX, s.n);
  v.Real("fmin", s.bestValue);
  v.Int("unusableInARow", s.unusableInARow);
  v.Int("generations", s.generations);
  v.Real("modelTime", s.modelTime);
  v.Text("stopReason", s.stopReason);
  v.Flag("restartDue", s.restartDue);
  v.Reals("runStart", s.runStart, s.n);
  v.Int("restartsDone", s.restartsDone);
  v.Int("largeRuns", s.largeRuns);
  v.Int("lastLargeLambda", s.lastLargeLambda);
  v.Real("largeEvaluations", s.largeEvaluations);
  v.Real("smallEvaluations", s.smallEvaluations);

  Run& r = s.run;
  v.Int("run", r.index);
  v.Int("lambda", r.lambda);
  v.Real("runSigma0", r.sigma0);
  v.Flag("smallRun", r.small);
  v.Real("runStartEvaluations", r.startEvaluations);
  v.Real("runBest", r.bestValue);
  v.Int("runGenerations", r.generations);
  Distribution& d = r.distribution;
  v.Reals("mean", d.mean, s.n);
  v.Real("sigma", d.sigma);
  v.Reals("C", d.C, s.n);
  v.Reals("B", d.B, s.n);
  v.Reals("D", d.D, s.n);
  v.Reals("pc", d.pc, s.n);
  v.Reals("ps", d.ps, s.n);
  v.Int("updates", d.generation);
  v.Int("eigenUpdate", d.eigenGeneration);
  v.Reals("archiveX", r.archive.x, s.n);
  v.Reals("archiveF", r.archive.f, 1);
  r.archive.n = s.n;
  VisitModel(v, "haveModel", "model", r.model, s.n, ModelKind::kGaussian);
  v.Real("modelError", r.modelError);
  VisitModel(v, "haveQuadModel", "quadModel", r.quadModel, s.n, ModelKind::kQuadratic);
  v.Real("quadModelError", r.quadError);
  v.Real("quadModelFit", r.quadFit);
  v.Int("modelLeft", r.modelLeft);
  v.Reals("recentBests", r.recentBests, 1);
  v.Reals("lastValues", r.lastValues, 1);
  v.Real("fullGenerationBest", r.fullGenerationBest);

  Generation& g = s.generation;
  v.Flag("asking", g.active);
  v.Reals("Z", g.z, s.n);  // the steps and points follow from Z: RestoreDerived
  v.Reals("values", g.f, 1);
  v.Ints("pending", g.pending);
  v.Flag("screening", g.screening);
  v.Ints("evaluated", g.evaluated);
  v.Int("archived", g.archived);
  v.Int("chunk", g.chunk);
}

}  // namespace ordo::ordomin
