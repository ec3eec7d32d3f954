// The ranking model that stands in for the function, and the rule that
// decides how long it may.
//
// After every generation of true evaluations a pairwise ranking model
// (Learning, the ordofit core) is trained on the most recent evaluated
// points, best first, encoded as C^(-1/2) * (x - mean) / sigma so that the
// Gaussian kernel follows the shape the strategy has learned. Its ranking
// error (the orderloss core) on the next freshly evaluated generation, which
// it has not seen, smoothed over generations, grants up to maxRun generations
// in a row ranked by the model alone (EvaluateRanking, the ordoeval core):
// floor(maxRun * (threshold - e) / threshold), none once e >= threshold.
// With QuadraticModel a least-squares quadratic takes its place: fitted to
// the values of the nQuadratic archive points nearest to the mean (in the
// distribution's metric, their encoding divided by its root mean square
// norm, so that the far points of a distribution that has since shrunk do
// not dominate), in all (n+1)(n+2)/2 terms once the archive has a fifth more
// points than that, in at most kMostQuadraticVariables. Until then, once
// the archive has a fifth more than 2n+1 points, a quadratic without cross
// terms in the scaled variables stands in, fitted to the max(nFirst,
// 1.5 (2n+1)) nearest points: on a sphere or a separable function it is
// exact after a few generations, and on others its check fails and the
// generations are evaluated in full. It screens each
// generation: the points it scores best are evaluated, in chunks that
// double, until it ranks the newest points well and its picks do as well as
// the latest generation evaluated in full; the rest it ranks. Its
// minimizer, where it has one, is a candidate of the next generation.
// Any failure of the model (it cannot be trained, a value is not finite, its
// memory cannot be had) falls back to plain generations; a stop request
// (Interrupted) is never caught here.
#pragma once

#include <vector>

namespace ordo::ordomin {

struct ModelSettings {
  int nTrain = 0;      // most archive points the model is trained on
  int nFirst = 0;      // archive points before the first model
  int nQuadratic = 0;  // most points the quadratic model is trained on
  int passes = 100;    // optimizer steps per pair
  double cBase = 1e6;  // bound of pair p of N points: cBase * (N-1-p)^cPow
  double cPow = 1;
  double sigmaA = 1;   // kernel width: sigmaA times the mean distance of the encoded points
  double threshold = 0.3;
  int maxRun = 20;
  double smoothing = 0.5;  // weight of the latest measurement in the smoothed error
  // Screening by the quadratic model: the generation's points are evaluated
  // best-scored first, in chunks of firstChunk, then twice the last, until
  // the model, retrained on them, misorders at most screenError of the pairs
  // of the newest screenPoints archive points and the generation's best
  // point evaluated so far is no worse than the best of the latest
  // generation evaluated in full.
  int firstChunk = 1;
  int screenPoints = 30;
  double screenError = 0.1;

  // The settings measured best on 5-D and 10-D test functions: training sets
  // of 40 + 4*n^1.7 points (at least two generations), the first model once
  // two generations are evaluated.
  static ModelSettings Default(int n, int lambda);
};

// The evaluated points the model learns from, oldest first.
struct Archive {
  int n = 0;
  std::vector<double> x;  // n per point
  std::vector<double> f;

  int size() const { return static_cast<int>(f.size()); }
  // Appends k points (columns of x) and their values, then keeps the newest `keep`.
  void Append(const double* points, const double* values, int k, int keep);
};

// The two kinds of model.
enum class ModelKind { kGaussian, kQuadratic };

struct RankingModelFit {
  bool trained = false;
  ModelKind kind = ModelKind::kGaussian;
  int n = 0, N = 0;
  std::vector<double> x;       // n*N: the training points as encoded
  std::vector<double> alpha;   // N-1
  double scale = 0;            // the Gaussian divisor (the quadratic model has none)
  std::vector<double> M;       // n*n encoding
  std::vector<double> center;  // n
};

// The model of the archive in the distribution's metric (M from
// InverseRootOverSigma, center the mean); untrained when it cannot be had.
// Consecutive points of equal value give no ordering constraint (bound 0).
RankingModelFit TrainModel(const Archive& archive, const std::vector<double>& M, const std::vector<double>& center,
                           const ModelSettings& s, ModelKind kind = ModelKind::kGaussian);

// The model's scores (higher is better) of the k columns of X into score;
// false on any failure or a value that is not finite.
bool ScorePoints(const RankingModelFit& model, const double* X, int k, double* score);

// The fraction of pairs of the k columns of X, given best first, that the
// model orders wrongly; NaN on any failure.
double RankingError(const RankingModelFit& model, const double* X, int k);

// Above this many variables ordomin uses the Gaussian model in place of the
// quadratic one. A quadratic in 40 variables has 861 terms and costs about
// 0.09 s a generation, yet saves more evaluations than the Gaussian model
// there in less time (which trains on 2,156 points); beyond, its cost grows
// with n^6 and was not measured. One without cross terms, as the only model
// in 40-D, screens a rotated ellipsoid worse than no model at all.
constexpr int kMostQuadraticVariables = 40;

// The terms of the quadratic that `points` points support in n variables:
// all (n+1)(n+2)/2 when they are a fifth more than that, else the 2n+1
// without cross terms when they are a fifth more than those; 0 when fewer
// or when n is above kMostQuadraticVariables.
int QuadraticTerms(int n, int points);

// The minimizer of a quadratic model with a positive definite Hessian into
// x (n values); false when it has none or it is not finite.
bool ModelOptimum(const RankingModelFit& model, std::vector<double>& x);

// Model-only generations granted after a measurement with smoothed error e (NaN: none).
int GrantedRun(const ModelSettings& s, double e);

}  // namespace ordo::ordomin
