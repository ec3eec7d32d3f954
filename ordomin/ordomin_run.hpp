// ordomin's whole optimization as ask and tell over an explicit state.
//
//   State s = Start(x0, sigma0, options, record);
//   while (!Stopped(s)) {
//     const Points X = Ask(s, record);     // the points that need true values
//     Tell(s, X.x.data(), values, X.count, record);   // NaN: unusable
//   }
//
// Ask runs the generations the Gaussian ranking model ranks alone and
// returns the points of the next generation of true evaluations that still
// need a value (at most the budget left); Tell takes values for the first k
// of them, in order. A generation the quadratic model screens asks in
// chunks: the points it scores best, after whose values it is retrained; the
// generation ends when it ranks the newest evaluated points well (the rest
// ranked after them by the model) or when all are evaluated. Unusable
// values (NaN) are counted and their points redrawn from the same
// distribution; +Inf ranks after every finite value; a value at or below
// StopFitness (-Inf always) ends the optimization. When a run stops with
// TolX, TolFun or ConditionCov and restarts are left, a fresh run starts:
// a fresh distribution from the start point (IPOP: population times
// IncPopSize; BIPOP: alternating with small populations and step sizes) and
// a fresh model archive; MaxFunEvals covers all runs.
//
// Bounds: the strategy samples in an unbounded space and every point is
// mapped into the box by periodic reflection at the bounds (identity inside
// the box), so no evaluated point ever leaves it; the model learns and ranks
// the points as evaluated.
//
// Everything that the next call needs is in State; what happened (one row
// per evaluation, per generation and per run, and the Display text) is
// appended to the caller's Record.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "generator.hpp"
#include "model_control.hpp"
#include "options.hpp"
#include "strategy.hpp"

namespace ordo::ordomin {

// The generation being evaluated.
struct Generation {
  bool active = false;     // drawn and waiting for values
  std::vector<double> z, y, x;  // n*lambda: deviates, steps, points of the strategy
  std::vector<double> points;   // n*lambda: x mapped into the box, as evaluated
  std::vector<double> f;        // lambda values
  std::vector<int> pending;     // columns still needing a value, in evaluation order
  // Screening: the quadratic model chose which points are evaluated.
  bool screening = false;
  std::vector<int> evaluated;   // columns with a true value, in the order they got it
  int archived = 0;             // how many of them are in the archive
  int chunk = 0;                // the size of the latest chunk asked for
};

// One run: a distribution and its model, from its start to a stop.
struct Run {
  int index = 0;     // 1 for the first run
  int lambda = 0;
  double sigma0 = 0;
  bool small = false;  // a BIPOP small-population run
  double startEvaluations = 0;
  double bestValue = INFINITY;
  Distribution distribution;
  Archive archive;
  RankingModelFit model;
  double modelError = NAN;  // smoothed ranking error on fresh points
  RankingModelFit quadModel;  // the quadratic model (QuadraticModel), kind kQuadratic
  double quadError = NAN;     // its smoothed ranking error
  double quadFit = NAN;       // its error on the newest points it learned from: screening while low
  int modelLeft = 0;        // model-only generations still granted
  std::vector<double> recentBests;  // best true value of the latest evaluated generations (the TolFun window)
  std::vector<double> lastValues;   // values of the latest evaluated generation
  double fullGenerationBest = INFINITY;  // best value of the latest generation evaluated in full
  int generations = 0;

  StrategyParameters parameters(int n, bool active) const { return StrategyParameters::Default(n, lambda, active); }
  ModelSettings settings(int n) const { return ModelSettings::Default(n, lambda); }
};

struct State {
  int n = 0;
  std::vector<double> x0;  // the start point of every run (unless the host gives another)
  double sigma0 = 0;
  Options options;
  Generator random;
  Run run;
  Generation generation;
  double evaluations = 0;
  std::vector<double> bestX;  // the best point evaluated, as evaluated
  double bestValue = INFINITY;
  bool haveBest = false;
  int unusableInARow = 0;
  int generations = 0;       // over all runs
  double modelTime = 0;      // seconds in the model's training and evaluation
  std::string stopReason;    // of the optimization; empty while it goes on
  bool restartDue = false;   // the next Ask starts a new run
  std::vector<double> runStart;  // the next run's start point when the host gave one (else x0)
  // Restart bookkeeping.
  int restartsDone = 0;
  int largeRuns = 0;         // runs of the first or a large population
  int lastLargeLambda = 0;
  double largeEvaluations = 0, smallEvaluations = 0;
};

// What the calls report, appended in order.
struct Record {
  std::vector<double> history;  // 3 per evaluation: count, value (NaN unusable), best so far
  struct GenerationRow {
    double evaluations;
    bool onModel;       // the model ranked points of it in place of values (all, or the unevaluated rest)
    double modelError;  // measured on the generation's fresh points, NaN where not
    int modelRun;       // model-only generations granted after it
    double sigma;
    double best;
    int run;
  };
  std::vector<GenerationRow> generations;
  struct RunRow {
    int lambda;
    double sigma0;
    bool small;
    double startEvaluations, evaluations;  // evaluations before it and in it
    int generations;
    double best;
    std::string stopReason;
  };
  std::vector<RunRow> runs;
  std::string display;  // the Display 'iter' text to print
};

// The points Ask hands out: count columns of n values.
struct Points {
  int count = 0;
  std::vector<double> x;
};

// A new optimization. Requires x0 of n >= 1 finite values, sigma0 finite > 0,
// options from ReadOptions for this n and sigma0.
State Start(const std::vector<double>& x0, double sigma0, const Options& options, Record& record);

Points Ask(State& s, Record& record);

// Values f[0..k-1] of the first k points the last Ask returned (X: those
// points, n*k values, checked to be the same bits). Throws InputError
// "badTell" when they are not, "badFunctionValue" after 10*PopSize unusable
// values in a row or when the optimization ends without a usable value.
void Tell(State& s, const double* X, const double* f, int k, Record& record);

bool Stopped(const State& s);

// The start point of the next run, when a restart is due and the host has
// its own (a user's function): replaces x0 for that run only.
void SetRunStart(State& s, const std::vector<double>& x);

// The state checked for consistency after a host has stored and restored it
// (sizes, a generator that is not all zero); throws InputError "badState".
void CheckState(const State& s);

// Recomputes the current generation's steps and points from its deviates
// (the same bits as when they were drawn: the distribution does not change
// within a generation), for a state restored without them.
void RestoreDerived(State& s);

}  // namespace ordo::ordomin
