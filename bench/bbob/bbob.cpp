// The 24 noiseless BBOB functions. Indices below are 0-based: the
// definitions' (i-1)/(D-1) is i/(D-1) here.
#include "bbob.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ordo_bbob {

namespace {

// Pi to double precision, used by the Box-Muller transform and by the cosine terms of the
// Rastrigin, Weierstrass and Lunacek sums.
constexpr double kPi = 3.14159265358979323846;

// Indexed by fid - 1, so entry 0 is fid 1 and the order must follow the function ids that
// Problem's switches use.
const char* const kNames[kFunctionCount] = {
    "sphere",          "ellipsoid",         "rastrigin",       "buche-rastrigin", "linear slope",
    "attr. sector",    "step ellipsoid",    "rosenbrock",      "rosenbrock rot.", "ellipsoid rot.",
    "discus",          "bent cigar",        "sharp ridge",     "diff. powers",    "rastrigin rot.",
    "weierstrass",     "schaffer f7",       "schaffer f7 c1e3", "griewank-rosen.", "schwefel",
    "gallagher 101",   "gallagher 21",      "katsuura",        "lunacek bi-rastr."};

// One splitmix64 step: it advances state through the reference by a fixed increment and returns a
// mixed 64-bit value.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Chains splitmix64 steps, folding in fid, then dim shifted by 20 bits, then instance shifted by
// 40 bits, so each of the three numbers changes the seed. The result depends only on the three
// inputs, which makes an instance reproducible.
std::uint64_t InstanceSeed(int fid, int dim, int instance) {
  std::uint64_t state = 0x6F72646F62626F62ull;  // "ordobbob"
  std::uint64_t seed = SplitMix(state) ^ static_cast<std::uint64_t>(fid);
  state = seed;
  seed = SplitMix(state) ^ (static_cast<std::uint64_t>(dim) << 20);
  state = seed;
  seed = SplitMix(state) ^ (static_cast<std::uint64_t>(instance) << 40);
  state = seed;
  return SplitMix(state);
}

// An orthogonal matrix: a matrix of standard normal entries whose rows are
// orthonormalised in turn (modified Gram-Schmidt), row-major.
std::vector<double> RandomRotation(Random& rng, int n) {
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (double& v : a) v = rng.Normal();
  for (int i = 0; i < n; ++i) {
    double* row = &a[static_cast<std::size_t>(i) * n];
    // Modified Gram-Schmidt: each dot product uses the row as already reduced by earlier rows.
    // Rows 0 .. i-1 are already unit length, so their projection needs no division by their norm.
    for (int k = 0; k < i; ++k) {
      const double* prev = &a[static_cast<std::size_t>(k) * n];
      double dot = 0.0;
      for (int j = 0; j < n; ++j) dot += row[j] * prev[j];
      for (int j = 0; j < n; ++j) row[j] -= dot * prev[j];
    }
    // The row is normalised only after every earlier projection has been removed, so each finished
    // row has unit length.
    double norm = 0.0;
    for (int j = 0; j < n; ++j) norm += row[j] * row[j];
    norm = std::sqrt(norm);
    for (int j = 0; j < n; ++j) row[j] /= norm;
  }
  return a;
}

// out = A diag(d) B for n-by-n row-major A and B.
std::vector<double> ProductWithDiagonal(const std::vector<double>& A, const std::vector<double>& d,
                                        const std::vector<double>& B, int n) {
  std::vector<double> out(static_cast<std::size_t>(n) * n, 0.0);
  // The loop order i, k, j makes the innermost loop walk a row of B and a row of out contiguously,
  // and scales each A[i][k] by d[k] only once.
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) {
      const double aik = A[static_cast<std::size_t>(i) * n + k] * d[k];
      for (int j = 0; j < n; ++j) out[static_cast<std::size_t>(i) * n + j] += aik * B[static_cast<std::size_t>(k) * n + j];
    }
  return out;
}

// Row-major identity, passed as the left factor where a map has no left rotation, so that
// ProductWithDiagonal yields diag(d) B.
std::vector<double> Identity(int n) {
  std::vector<double> I(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) I[static_cast<std::size_t>(i) * n + i] = 1.0;
  return I;
}

// The diagonal of Lambda^alpha: alpha^(i / (2 (D-1))).
std::vector<double> Conditioning(double alpha, int n) {
  std::vector<double> d(n);
  // Requires n >= 2, which the Problem constructor enforces, since n - 1 divides. Example: alpha
  // 10 and n 3 give 10^0, 10^0.25 and 10^0.5, about 1, 1.778 and 3.162.
  for (int i = 0; i < n; ++i) d[i] = std::pow(alpha, 0.5 * i / (n - 1));
  return d;
}

// Dense row-major M times v. out must not overlap v, because out[i] is written while later rows
// still read all of v.
void MatVec(const std::vector<double>& M, const double* v, double* out, int n) {
  for (int i = 0; i < n; ++i) {
    const double* row = &M[static_cast<std::size_t>(i) * n];
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += row[j] * v[j];
    out[i] = s;
  }
}

// T_osz, the oscillation transform of one coordinate.
double Oscillate(double t) {
  // Zero maps to itself before log|t| is taken, since that logarithm would be -infinity.
  if (t == 0.0) return 0.0;
  const double h = std::log(std::fabs(t));
  // The two sides use different constants, so the transform is not odd. The result keeps the sign
  // of t, and its magnitude stays within a factor exp(0.098) of |t|.
  const double c1 = t > 0 ? 10.0 : 5.5;
  const double c2 = t > 0 ? 7.9 : 3.1;
  const double v = std::exp(h + 0.049 * (std::sin(c1 * h) + std::sin(c2 * h)));
  return t > 0 ? v : -v;
}

// T_asy^beta of coordinate i of n.
double Asymmetric(double t, double beta, int i, int n) {
  // Non-positive values pass through unchanged. Coordinate 0 is never bent, and the last
  // coordinate bends most. Example: beta 0.5, i = n-1 and t 4 give 4^2 = 16.
  if (t <= 0.0) return t;
  return std::pow(t, 1.0 + beta * (static_cast<double>(i) / (n - 1)) * std::sqrt(t));
}

// f_pen: the squared excess of each coordinate beyond [-5, 5].
double Penalty(const double* x, int n, double scale = 1.0) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    // scale lets a caller measure points in other units; the Schwefel case passes its z with scale
    // 1/100.
    const double excess = std::fabs(x[i] * scale) - 5.0;
    if (excess > 0) s += excess * excess;
  }
  return s;
}

double RastriginSum(const double* z, int n) {
  double cosines = 0.0, squares = 0.0;
  for (int i = 0; i < n; ++i) {
    cosines += std::cos(2.0 * kPi * z[i]);
    squares += z[i] * z[i];
  }
  // Zero at z = 0, where every cosine is 1.
  return 10.0 * (n - cosines) + squares;
}

double RosenbrockSum(const double* z, int n) {
  double s = 0.0;
  // Sums over the n - 1 adjacent pairs; the minimum 0 is where every z_i is 1.
  for (int i = 0; i + 1 < n; ++i) {
    const double a = z[i] * z[i] - z[i + 1], b = z[i] - 1.0;
    s += 100.0 * a * a + b * b;
  }
  return s;
}

}  // namespace

// There is no range check here, so callers must keep 1 <= fid <= 24.
const char* FunctionName(int fid) { return kNames[fid - 1]; }

Random::Random(std::uint64_t seed) : bits_(seed) {}

std::uint64_t Random::Next() { return bits_.NextBits(); }

double Random::Uniform() { return bits_.Uniform(); }

// Box-Muller makes two deviates from two uniforms and caches the second in spare_. The uniform
// stream consumed therefore depends on how many normals have been asked for.
double Random::Normal() {
  if (has_spare_) {
    has_spare_ = false;
    return spare_;
  }
  const double u1 = 1.0 - Uniform();  // in (0, 1]: the logarithm stays finite
  const double u2 = Uniform();
  const double r = std::sqrt(-2.0 * std::log(u1));
  spare_ = r * std::sin(2.0 * kPi * u2);
  has_spare_ = true;
  return r * std::cos(2.0 * kPi * u2);
}

// Truncating a uniform in [0, 1) times n gives 0 .. n-1. The clamp keeps k below n if the product
// rounds up to n.
int Random::Below(int n) {
  const int k = static_cast<int>(Uniform() * n);
  return k < n ? k : n - 1;
}

// The order of draws below fixes each instance: f_opt's two normals, then x_opt, R, Q, the signs,
// then any per-function draws. Adding, removing or reordering a draw changes every later value.
Problem::Problem(int fid, int dim, int instance) : fid_(fid), dim_(dim), instance_(instance) {
  if (fid < 1 || fid > kFunctionCount)
    throw std::invalid_argument("the function id must be 1 to 24, got " + std::to_string(fid));
  if (dim < 2 || dim > 10000)
    throw std::invalid_argument("the dimension must be 2 to 10000, got " + std::to_string(dim));
  if (instance < 0) throw std::invalid_argument("the instance must be 0 or more, got " + std::to_string(instance));
  const int n = dim;
  Random rng(InstanceSeed(fid, dim, instance));

  // f_opt: Cauchy-like, half of the values within [-100, 100], two decimals,
  // clipped to [-1000, 1000].
  const double ratio = 100.0 * rng.Normal() / rng.Normal();
  // Example: normals 0.3 and -0.2 give a ratio of -150, so f_opt is -150.00, which is inside the
  // clip.
  fopt_ = std::min(1000.0, std::max(-1000.0, std::round(100.0 * ratio) / 100.0));
  if (std::isnan(fopt_)) fopt_ = 0.0;  // 0/0: both deviates 0, never seen in practice

  xopt_.resize(n);
  // Each coordinate is uniform in [-4, 4); some cases below overwrite or scale it.
  for (double& v : xopt_) v = 8.0 * rng.Uniform() - 4.0;
  R_ = RandomRotation(rng, n);
  Q_ = RandomRotation(rng, n);
  sign_.resize(n);
  for (double& v : sign_) v = rng.Uniform() < 0.5 ? -1.0 : 1.0;

  // This must equal the factor recomputed in Value, or the x_opt of functions 9 and 19 stops being
  // the optimum. For example, D = 256 gives 2, and any D up to 64 gives 1.
  const double rosenbrock_scale = std::max(1.0, std::sqrt(static_cast<double>(n)) / 8.0);
  coef_.assign(n, 1.0);
  // Cases not listed keep coef_ at all ones, M_ empty and x_opt as drawn.
  switch (fid) {
    case 2:
    case 10:
      // Weights from 1 to 10^6; for example, D = 3 gives 1, 1000 and 10^6.
      for (int i = 0; i < n; ++i) coef_[i] = std::pow(10.0, 6.0 * i / (n - 1));
      break;
    case 3:
    case 4:
      coef_ = Conditioning(10.0, n);
      break;
    case 5:
      for (int i = 0; i < n; ++i) {
        // The optimum sits on the corner of [-5, 5]^D picked by the signs. coef_ carries the same
        // sign, so the slope falls towards that corner.
        xopt_[i] = 5.0 * sign_[i];
        coef_[i] = sign_[i] * std::pow(10.0, static_cast<double>(i) / (n - 1));
      }
      break;
    case 6:
    case 13:
      M_ = ProductWithDiagonal(Q_, Conditioning(10.0, n), R_, n);
      break;
    case 7:
      // Only Lambda^10 R is formed here, because Value rounds this intermediate before it applies
      // Q, so Q cannot be folded in.
      M_ = ProductWithDiagonal(Identity(n), Conditioning(10.0, n), R_, n);
      for (int i = 0; i < n; ++i) coef_[i] = std::pow(10.0, 2.0 * i / (n - 1));
      break;
    case 8:
      for (double& v : xopt_) v *= 0.75;  // x_opt in [-3, 3]^D
      break;
    case 9:
    case 19:
      // z = c R x + 1/2 is 1 at x_opt = R^T (1/2) / c.
      for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int i = 0; i < n; ++i) s += R_[static_cast<std::size_t>(i) * n + j] * 0.5;
        xopt_[j] = s / rosenbrock_scale;
      }
      break;
    case 14:
      // Exponents run evenly from 2 to 6 across the coordinates.
      for (int i = 0; i < n; ++i) coef_[i] = 2.0 + 4.0 * i / (n - 1);
      break;
    case 15:
      M_ = ProductWithDiagonal(R_, Conditioning(10.0, n), Q_, n);
      break;
    case 16:
      // Lambda^0.01 shrinks later coordinates, down to 0.1 at the last, since 0.01^(1/2) is 0.1.
      M_ = ProductWithDiagonal(R_, Conditioning(0.01, n), Q_, n);
      break;
    case 17:
    case 18:
      // With the identity on the left, M_ is Lambda^alpha Q, because R and the asymmetric
      // transform are applied first in Value.
      M_ = ProductWithDiagonal(Identity(n), Conditioning(fid == 17 ? 10.0 : 1000.0, n), Q_, n);
      break;
    case 20:
      // Half of the constant, with the drawn sign, because Value doubles and sign-flips x before
      // use.
      for (int i = 0; i < n; ++i) xopt_[i] = 4.2096874633 / 2.0 * sign_[i];
      coef_ = Conditioning(10.0, n);
      break;
    case 21:
    case 22: {
      // Peak 1 is the global optimum; the others are local optima of lower
      // height, each with its own conditioning alpha, a random permutation
      // of Lambda^alpha's diagonal, scaled by alpha^(-1/4).
      const bool many = fid == 21;
      const int peaks = many ? 101 : 21;
      const double global_box = many ? 4.0 : 3.92, local_box = many ? 5.0 : 4.9;
      std::vector<double> alphas(peaks);
      alphas[0] = many ? 1000.0 : 1000.0 * 1000.0;
      std::vector<double> pool(peaks - 1);
      // Conditionings run from 1 at j = 0 to 10^6 at j = peaks-2. They are then shuffled
      // Fisher-Yates style with Below.
      for (int j = 0; j < peaks - 1; ++j) pool[j] = std::pow(1000.0, 2.0 * j / (peaks - 2));
      for (int j = peaks - 2; j > 0; --j) std::swap(pool[j], pool[rng.Below(j + 1)]);
      std::copy(pool.begin(), pool.end(), alphas.begin() + 1);

      std::vector<double> centres(static_cast<std::size_t>(peaks) * n);
      for (int p = 0; p < peaks; ++p) {
        const double box = p == 0 ? global_box : local_box;
        // Each coordinate is uniform in [-box, box). Peak 0's box is slightly smaller, and its
        // centre becomes x_opt.
        for (int j = 0; j < n; ++j) centres[static_cast<std::size_t>(p) * n + j] = box * (2.0 * rng.Uniform() - 1.0);
      }
      std::copy(centres.begin(), centres.begin() + n, xopt_.begin());

      peak_weight_.resize(peaks);
      peak_weight_[0] = 10.0;
      // Local heights run evenly from 1.1 to 9.1, below the global 10; with 21 peaks they are 1.1,
      // about 1.52, and so on.
      for (int p = 1; p < peaks; ++p) peak_weight_[p] = 1.1 + 8.0 * (p - 1) / (peaks - 2);
      peak_centre_.resize(static_cast<std::size_t>(peaks) * n);
      peak_scale_.resize(static_cast<std::size_t>(peaks) * n);
      for (int p = 0; p < peaks; ++p) {
        // Centres are stored already rotated, so Value compares them with R x without rotating a
        // centre on each evaluation.
        MatVec(R_, &centres[static_cast<std::size_t>(p) * n], &peak_centre_[static_cast<std::size_t>(p) * n], n);
        std::vector<double> diag = Conditioning(alphas[p], n);
        // Each peak shuffles its own diagonal in peak order, so these draws also fix the instance.
        for (int j = n - 1; j > 0; --j) std::swap(diag[j], diag[rng.Below(j + 1)]);
        // The diagonal runs from 1 to alpha^(1/2); dividing by alpha^(1/4) moves that range to
        // alpha^(-1/4) .. alpha^(1/4).
        const double norm = std::pow(alphas[p], 0.25);
        for (int j = 0; j < n; ++j) peak_scale_[static_cast<std::size_t>(p) * n + j] = diag[j] / norm;
      }
      break;
    }
    case 23:
      M_ = ProductWithDiagonal(Q_, Conditioning(100.0, n), R_, n);
      break;
    case 24:
      M_ = ProductWithDiagonal(Q_, Conditioning(100.0, n), R_, n);
      // mu0 / 2 with the drawn sign: Value's 2 * sign * x maps this point to mu0 = 2.5 in every
      // coordinate.
      for (int i = 0; i < n; ++i) xopt_[i] = 2.5 / 2.0 * sign_[i];
      break;
    default:
      break;
  }
}

double Problem::operator()(const double* x) const {
  // A fresh scratch buffer per call means the const method writes no member state.
  std::vector<double> scratch(3 * static_cast<std::size_t>(dim_));
  return Value(x, scratch.data());
}

void Problem::Evaluate(const double* X, std::size_t count, double* f) const {
  std::vector<double> scratch(3 * static_cast<std::size_t>(dim_));
  // Point k of the column-major batch starts at X + k*dim. One scratch buffer serves the whole
  // batch, because Value writes each stage before reading it.
  for (std::size_t k = 0; k < count; ++k) f[k] = Value(X + k * dim_, scratch.data());
}

// scratch holds 3 * dim doubles.
double Problem::Value(const double* x, double* scratch) const {
  const int n = dim_;
  const double* xo = xopt_.data();
  double* u = scratch;          // x - x_opt, or another first stage
  double* v = scratch + n;      // the stage after
  double* z = scratch + 2 * n;  // the stage after that
  // Cases 5, 9, 19, 20, 21, 22 and 24 read x itself instead of this difference.
  for (int i = 0; i < n; ++i) u[i] = x[i] - xo[i];
  const double rosenbrock_scale = std::max(1.0, std::sqrt(static_cast<double>(n)) / 8.0);
  double f = 0.0;

  switch (fid_) {
    case 1:  // sphere
      for (int i = 0; i < n; ++i) f += u[i] * u[i];
      break;
    case 2:  // separable ellipsoid
      for (int i = 0; i < n; ++i) {
        const double t = Oscillate(u[i]);
        f += coef_[i] * t * t;
      }
      break;
    case 3:  // separable Rastrigin
      // The order matters: oscillate, then bend the positive values, then scale by the Lambda^10
      // diagonal.
      for (int i = 0; i < n; ++i) z[i] = coef_[i] * Asymmetric(Oscillate(u[i]), 0.2, i, n);
      f = RastriginSum(z, n);
      break;
    case 4:  // Buche-Rastrigin: odd coordinates (1-based) ten times steeper on their positive side
      for (int i = 0; i < n; ++i) {
        const double t = Oscillate(u[i]);
        const double s = (t > 0 && i % 2 == 0) ? 10.0 * coef_[i] : coef_[i];
        z[i] = s * t;
      }
      // The penalty is taken on x itself, not on x - x_opt.
      f = RastriginSum(z, n) + 100.0 * Penalty(x, n);
      break;
    case 5:  // linear slope, flat beyond x_opt
      for (int i = 0; i < n; ++i) {
        // Where x_i x_opt_i >= 25, the coordinate is replaced by x_opt_i, so f is flat there. At x
        // = x_opt, each term is 5|c| - c x_opt_i = 0.
        const double zi = xo[i] * x[i] < 25.0 ? x[i] : xo[i];
        f += 5.0 * std::fabs(coef_[i]) - coef_[i] * zi;
      }
      break;
    case 6: {  // attractive sector
      MatVec(M_, u, z, n);
      double s = 0.0;
      for (int i = 0; i < n; ++i) {
        // Components with the same sign as their x_opt coordinate are multiplied by 100 before
        // squaring, so those directions cost 10^4 times more.
        const double w = z[i] * xo[i] > 0 ? 100.0 * z[i] : z[i];
        s += w * w;
      }
      f = std::pow(Oscillate(s), 0.9);
      break;
    }
    case 7: {  // step ellipsoid
      MatVec(M_, u, v, n);  // z-hat = Lambda^10 R (x - x_opt)
      for (int i = 0; i < n; ++i)
        u[i] = std::fabs(v[i]) > 0.5 ? std::floor(0.5 + v[i]) : std::floor(0.5 + 10.0 * v[i]) / 10.0;
      MatVec(Q_, u, z, n);
      double s = 0.0;
      for (int i = 0; i < n; ++i) s += coef_[i] * z[i] * z[i];
      // Where rounding makes s zero, the |z-hat_0| / 10^4 term still varies with the point.
      f = 0.1 * std::max(std::fabs(v[0]) / 1e4, s) + Penalty(x, n);
      break;
    }
    case 8:  // Rosenbrock
      for (int i = 0; i < n; ++i) z[i] = rosenbrock_scale * u[i] + 1.0;
      f = RosenbrockSum(z, n);
      break;
    case 9:  // rotated Rosenbrock
      MatVec(R_, x, v, n);
      // At the constructor's x_opt, R x is 1/(2c) in each coordinate, so z is all ones and the sum
      // is 0.
      for (int i = 0; i < n; ++i) z[i] = rosenbrock_scale * v[i] + 0.5;
      f = RosenbrockSum(z, n);
      break;
    case 10:  // rotated ellipsoid
      MatVec(R_, u, v, n);
      for (int i = 0; i < n; ++i) {
        const double t = Oscillate(v[i]);
        f += coef_[i] * t * t;
      }
      break;
    case 11: {  // discus
      MatVec(R_, u, v, n);
      const double t0 = Oscillate(v[0]);
      double s = 0.0;
      for (int i = 1; i < n; ++i) {
        const double t = Oscillate(v[i]);
        s += t * t;
      }
      f = 1e6 * t0 * t0 + s;
      break;
    }
    case 12: {  // bent cigar
      MatVec(R_, u, v, n);
      // The asymmetric bend sits between two applications of the same rotation R.
      for (int i = 0; i < n; ++i) v[i] = Asymmetric(v[i], 0.5, i, n);
      MatVec(R_, v, z, n);
      double s = 0.0;
      for (int i = 1; i < n; ++i) s += z[i] * z[i];
      f = z[0] * z[0] + 1e6 * s;
      break;
    }
    case 13: {  // sharp ridge
      MatVec(M_, u, z, n);
      double s = 0.0;
      for (int i = 1; i < n; ++i) s += z[i] * z[i];
      f = z[0] * z[0] + 100.0 * std::sqrt(s);
      break;
    }
    case 14:  // different powers
      MatVec(R_, u, z, n);
      for (int i = 0; i < n; ++i) f += std::pow(std::fabs(z[i]), coef_[i]);
      f = std::sqrt(f);
      break;
    case 15:  // rotated Rastrigin
      MatVec(R_, u, v, n);
      for (int i = 0; i < n; ++i) v[i] = Asymmetric(Oscillate(v[i]), 0.2, i, n);
      MatVec(M_, v, z, n);
      f = RastriginSum(z, n);
      break;
    case 16: {  // Weierstrass
      MatVec(R_, u, v, n);
      for (int i = 0; i < n; ++i) v[i] = Oscillate(v[i]);
      MatVec(M_, v, z, n);
      double f0 = 0.0, s = 0.0;
      // f0 is the sum at z = 0, with terms of amplitude 2^-k and frequency 3^k. Subtracting it
      // makes d zero at the optimum.
      for (int k = 0; k < 12; ++k) f0 += std::ldexp(1.0, -k) * std::cos(2.0 * kPi * std::pow(3.0, k) * 0.5);
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < 12; ++k) s += std::ldexp(1.0, -k) * std::cos(2.0 * kPi * std::pow(3.0, k) * (z[i] + 0.5));
      const double d = s / n - f0;
      f = 10.0 * d * d * d + 10.0 / n * Penalty(x, n);
      break;
    }
    case 17:
    case 18: {  // Schaffer's F7, conditioned 10 or 1000
      MatVec(R_, u, v, n);
      for (int i = 0; i < n; ++i) v[i] = Asymmetric(v[i], 0.5, i, n);
      MatVec(M_, v, z, n);
      double s = 0.0;
      for (int i = 0; i + 1 < n; ++i) {
        const double si = std::sqrt(z[i] * z[i] + z[i + 1] * z[i + 1]);
        const double root = std::sqrt(si), wave = std::sin(50.0 * std::pow(si, 0.2));
        s += root + root * wave * wave;
      }
      // The pair terms are averaged over the n - 1 pairs, then squared.
      s /= n - 1;
      f = s * s + 10.0 * Penalty(x, n);
      break;
    }
    case 19: {  // composite Griewank-Rosenbrock
      MatVec(R_, x, v, n);
      for (int i = 0; i < n; ++i) z[i] = rosenbrock_scale * v[i] + 0.5;
      double s = 0.0;
      for (int i = 0; i + 1 < n; ++i) {
        const double a = z[i] * z[i] - z[i + 1], b = z[i] - 1.0;
        const double si = 100.0 * a * a + b * b;
        s += si / 4000.0 - std::cos(si);
      }
      // Each Rosenbrock pair term s_i enters as s_i / 4000 - cos s_i. The sum is rescaled by 10 /
      // (n - 1) and shifted by 10.
      f = 10.0 / (n - 1) * s + 10.0;
      break;
    }
    case 20: {  // Schwefel x sin(x)
      // At x_opt, each x-hat coordinate is 4.2096874633.
      for (int i = 0; i < n; ++i) v[i] = 2.0 * sign_[i] * x[i];  // x-hat
      u[0] = v[0];                                               // z-hat
      for (int i = 1; i < n; ++i) u[i] = v[i] + 0.25 * (v[i - 1] - 2.0 * std::fabs(xo[i - 1]));
      for (int i = 0; i < n; ++i) {
        const double twice = 2.0 * std::fabs(xo[i]);
        // The Lambda^10 diagonal scales the distance from 2|x_opt_i|, and the result is multiplied
        // by 100, so the penalty below uses scale 1/100 and applies only beyond |z| = 500.
        z[i] = 100.0 * (coef_[i] * (u[i] - twice) + twice);
      }
      double s = 0.0;
      for (int i = 0; i < n; ++i) s += z[i] * std::sin(std::sqrt(std::fabs(z[i])));
      f = -s / (100.0 * n) + 4.189828872724339 + 100.0 * Penalty(z, n, 1.0 / 100.0);
      break;
    }
    case 21:
    case 22: {  // Gallagher's Gaussian peaks
      MatVec(R_, x, v, n);
      const int peaks = static_cast<int>(peak_weight_.size());
      // best is at most 10. It reaches 10 only at the centre of peak 0, since every local weight
      // is below 10, so 10 - best is zero only at x_opt.
      double best = 0.0;
      for (int p = 0; p < peaks; ++p) {
        const double* c = &peak_centre_[static_cast<std::size_t>(p) * n];
        const double* w = &peak_scale_[static_cast<std::size_t>(p) * n];
        double q = 0.0;
        for (int j = 0; j < n; ++j) {
          const double d = v[j] - c[j];
          q += w[j] * d * d;
        }
        best = std::max(best, peak_weight_[p] * std::exp(-q / (2.0 * n)));
      }
      const double t = Oscillate(10.0 - best);
      f = t * t + Penalty(x, n);
      break;
    }
    case 23: {  // Katsuura
      MatVec(M_, u, z, n);
      double product = 1.0;
      const double power = 10.0 / std::pow(static_cast<double>(n), 1.2);
      for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int j = 1; j <= 32; ++j) {
          // ldexp(z, j) is z * 2^j. Each term adds the distance of z to the nearest multiple of
          // 2^-j, over 32 levels.
          const double scaled = std::ldexp(z[i], j);
          s += std::fabs(scaled - std::round(scaled)) / std::ldexp(1.0, j);
        }
        product *= std::pow(1.0 + (i + 1) * s, power);
      }
      // scale * product - scale is zero when every s is zero, as at z = 0.
      const double scale = 10.0 / (static_cast<double>(n) * n);
      f = scale * product - scale + Penalty(x, n);
      break;
    }
    case 24: {  // Lunacek bi-Rastrigin
      const double mu0 = 2.5, d = 1.0;
      // Example: D = 5 gives s = 1 - 1/(10 - 8.2), about 0.444, and mu1 = -sqrt(5.25 / 0.444),
      // about -3.44.
      const double s = 1.0 - 1.0 / (2.0 * std::sqrt(n + 20.0) - 8.2);
      const double mu1 = -std::sqrt((mu0 * mu0 - d) / s);
      double near = 0.0, far = 0.0;
      for (int i = 0; i < n; ++i) {
        const double h = 2.0 * sign_[i] * x[i];
        near += (h - mu0) * (h - mu0);
        far += (h - mu1) * (h - mu1);
        v[i] = h - mu0;
      }
      MatVec(M_, v, z, n);
      double cosines = 0.0;
      for (int i = 0; i < n; ++i) cosines += std::cos(2.0 * kPi * z[i]);
      // The lower of the two funnels, around mu0 and around mu1, plus a rotated Rastrigin term and
      // a heavy penalty.
      f = std::min(near, d * n + s * far) + 10.0 * (n - cosines) + 1e4 * Penalty(x, n);
      break;
    }
  }
  // Every case adds f_opt, so f equals f_opt wherever the case's own value is zero.
  return f + fopt_;
}

}  // namespace ordo_bbob
