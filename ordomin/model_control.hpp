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
// Beside this Gaussian model a quadratic one may be trained (the polynomial
// kernel (u.v + 1)^2 of the encoded points u: its scores are a quadratic
// function of x, exact in rank on a convex quadratic once it has seen
// enough points). It learns from the nQuadratic archive points nearest to
// the mean in the distribution's metric, their encoding divided by their
// root mean square norm: far points of a distribution that has since
// shrunk would otherwise dominate its kernel values and leave the optimizer
// far from the solution near the mean. Both models are measured on each fresh
// generation; the quadratic one ranks the model-only generations (and sets
// their number) when its smoothed error is below the Gaussian one's by
// quadraticMargin, else the Gaussian one does.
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
  double quadraticMargin = 0.1;  // the quadratic model ranks when its smoothed error is lower by this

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

// Model-only generations granted after a measurement with smoothed error e (NaN: none).
int GrantedRun(const ModelSettings& s, double e);

}  // namespace ordo::ordomin
