// The BBOB test functions of the optimizer benchmark: the optimum and its
// value, properties each definition fixes, and seeded instances.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "bbob.hpp"

namespace {

using ordo_bbob::Problem;

double Tolerance(const Problem& p) { return 1e-9 * (1.0 + std::fabs(p.fopt())); }

std::vector<double> RandomPoint(ordo_bbob::Random& rng, int n, double box) {
  std::vector<double> x(n);
  for (double& v : x) v = box * (2.0 * rng.Uniform() - 1.0);
  return x;
}

// x_opt gives f_opt, and no point of the search box (random points, points
// near x_opt, and x_opt moved along each axis) lies below it.
TEST(Bbob, OptimumIsTheLowestValue) {
  ordo_bbob::Random rng(11);
  for (int fid = 1; fid <= ordo_bbob::kFunctionCount; ++fid)
    for (int dim : {2, 3, 5, 10, 20, 40})
      for (int instance : {1, 2, 7}) {
        const Problem p(fid, dim, instance);
        const double tol = Tolerance(p);
        ASSERT_NEAR(p(p.xopt().data()), p.fopt(), tol) << "f" << fid << " " << dim << "-D instance " << instance;
        for (int k = 0; k < 200; ++k) {
          std::vector<double> x = RandomPoint(rng, dim, 5.0);
          if (k % 2 == 1)
            for (int i = 0; i < dim; ++i) x[i] = p.xopt()[i] + 1e-3 * x[i];
          ASSERT_GE(p(x.data()), p.fopt() - tol) << "f" << fid << " " << dim << "-D";
        }
        for (int i = 0; i < dim; ++i)
          for (double step : {-0.1, 0.1}) {
            std::vector<double> x = p.xopt();
            x[i] += step;
            ASSERT_GT(p(x.data()), p.fopt() - tol) << "f" << fid << " " << dim << "-D axis " << i;
          }
      }
}

// Values the definitions fix by hand at chosen points.
TEST(Bbob, HandWorkedValues) {
  for (int dim : {2, 5, 10}) {
    // Sphere: one unit away along the first axis.
    const Problem sphere(1, dim, 3);
    std::vector<double> x = sphere.xopt();
    x[0] += 1.0;
    EXPECT_DOUBLE_EQ(sphere(x.data()), sphere.fopt() + 1.0);

    // Ellipsoids: T_osz(1) = 1, so one unit along the first and the last
    // (rotated) axis costs 1 and 10^6.
    const Problem ellipsoid(2, dim, 3);
    for (int axis : {0, dim - 1}) {
      x = ellipsoid.xopt();
      x[axis] += 1.0;
      EXPECT_NEAR(ellipsoid(x.data()) - ellipsoid.fopt(), axis == 0 ? 1.0 : 1e6, 1e-6);
    }
    const Problem rotated(10, dim, 3), discus(11, dim, 3);
    for (int axis : {0, dim - 1}) {
      std::vector<double> xr = rotated.xopt(), xd = discus.xopt();
      for (int j = 0; j < dim; ++j) {  // x_opt + R^T e_axis
        xr[j] += rotated.R()[axis * dim + j];
        xd[j] += discus.R()[axis * dim + j];
      }
      EXPECT_NEAR(rotated(xr.data()) - rotated.fopt(), axis == 0 ? 1.0 : 1e6, 1e-6);
      EXPECT_NEAR(discus(xd.data()) - discus.fopt(), axis == 0 ? 1e6 : 1.0, 1e-6);
    }

    // Linear slope: at the corner opposite x_opt each coordinate costs
    // 10 |s_i| = 10 * 10^(i/(D-1)); beyond x_opt the slope is flat.
    const Problem slope(5, dim, 3);
    double corner = 0.0;
    std::vector<double> opposite(dim), beyond(dim);
    for (int i = 0; i < dim; ++i) {
      EXPECT_EQ(std::fabs(slope.xopt()[i]), 5.0);
      opposite[i] = -slope.xopt()[i];
      beyond[i] = 1.7 * slope.xopt()[i];
      corner += 10.0 * std::pow(10.0, static_cast<double>(i) / (dim - 1));
    }
    EXPECT_NEAR(slope(opposite.data()), slope.fopt() + corner, 1e-9 * corner);
    EXPECT_EQ(slope(beyond.data()), slope(slope.xopt().data()));

    // Rosenbrock at z = 0, that is x = x_opt - 1/c: each of the D-1 terms is 1.
    const Problem rosenbrock(8, dim, 3);
    x = rosenbrock.xopt();
    const double c = std::max(1.0, std::sqrt(static_cast<double>(dim)) / 8.0);
    for (double& v : x) v -= 1.0 / c;
    EXPECT_NEAR(rosenbrock(x.data()), rosenbrock.fopt() + (dim - 1), 1e-9);

  }

  // The transforms, worked out by hand from their definitions in 2-D:
  // T_osz(2)^2 and T_osz(-2)^2 (the two branches' constants) through the
  // ellipsoid's first axis; T_asy^0.2 and Lambda^10 through Rastrigin's last
  // axis; the different powers' exponent 2 + 4 = 6 on the last rotated axis.
  const Problem ellipsoid(2, 2, 1), rastrigin(3, 2, 1), powers(14, 2, 1);
  for (double step : {2.0, -2.0}) {
    std::vector<double> x = ellipsoid.xopt();
    x[0] += step;
    EXPECT_NEAR(ellipsoid(x.data()) - ellipsoid.fopt(), step > 0 ? 3.9537713184117997 : 4.0855870224278865, 1e-10);
  }
  std::vector<double> x = rastrigin.xopt();
  x[1] += 2.0;
  EXPECT_NEAR(rastrigin(x.data()) - rastrigin.fopt(), 74.97192037547148, 1e-10);
  x = powers.xopt();
  for (int j = 0; j < 2; ++j) x[j] += 2.0 * powers.R()[2 + j];
  EXPECT_NEAR(powers(x.data()) - powers.fopt(), 8.0, 1e-10);

  // The attractive sector is 100 times steeper where z points to x_opt's
  // side: z = t e_1 at x = x_opt + t R^T Lambda^-1 Q^T e_1 (lambda_1 = 1),
  // and t = 0.01 there costs as much as t = 1 on the other side.
  for (int dim : {2, 6}) {
    const Problem sector(6, dim, 1);
    const double side = sector.xopt()[0] > 0 ? 1.0 : -1.0;
    for (double t : {0.01 * side, -side}) {
      x = sector.xopt();
      for (int k = 0; k < dim; ++k) {
        const double back = sector.Q()[k] / std::pow(10.0, 0.5 * k / (dim - 1));  // (Lambda^-1 Q^T e_1)_k
        for (int j = 0; j < dim; ++j) x[j] += t * sector.R()[k * dim + j] * back;
      }
      EXPECT_NEAR(sector(x.data()) - sector.fopt(), 1.0, 1e-9) << dim << "-D, t = " << t;
    }
  }
}

// The separable functions are sums of one term per coordinate: swapping a
// block of coordinates between two points keeps the sum of their values.
// Their rotated relatives do not.
TEST(Bbob, SeparableOnlyWhereDefined) {
  ordo_bbob::Random rng(5);
  for (int dim : {4, 10}) {
    for (int fid = 1; fid <= ordo_bbob::kFunctionCount; ++fid) {
      const Problem p(fid, dim, 2);
      double worst = 0.0;
      for (int trial = 0; trial < 20; ++trial) {
        const std::vector<double> a = RandomPoint(rng, dim, 4.0), b = RandomPoint(rng, dim, 4.0);
        std::vector<double> ab = a, ba = b;
        for (int i = 0; i < dim / 2; ++i) std::swap(ab[i], ba[i]);
        const double gap = (p(a.data()) + p(b.data())) - (p(ab.data()) + p(ba.data()));
        worst = std::max(worst, std::fabs(gap) / (1.0 + std::fabs(p(a.data())) + std::fabs(p(b.data()))));
      }
      if (fid <= 5) {
        EXPECT_LT(worst, 1e-12) << "f" << fid << " should be separable";
      } else if (fid != 7) {  // the step ellipsoid's plateaus can hide the rotation on a few points
        EXPECT_GT(worst, 1e-6) << "f" << fid << " should not be separable";
      }
    }
  }
}

TEST(Bbob, RotationsAreOrthogonal) {
  for (int dim : {2, 7, 40}) {
    const Problem p(15, dim, 4);
    for (const std::vector<double>* M : {&p.R(), &p.Q()})
      for (int i = 0; i < dim; ++i)
        for (int k = 0; k < dim; ++k) {
          double dot = 0.0;
          for (int j = 0; j < dim; ++j) dot += (*M)[i * dim + j] * (*M)[k * dim + j];
          ASSERT_NEAR(dot, i == k ? 1.0 : 0.0, 1e-13);
        }
    EXPECT_NE(p.R(), p.Q());
  }
}

// The same numbers give the same instance, bit for bit; other numbers give
// another; f_opt has two decimals within [-1000, 1000]; x_opt lies in the
// box the definitions draw it from; a batch gives the values one point at a
// time gives.
TEST(Bbob, SeededInstances) {
  int equal_fopt = 0;
  for (int fid = 1; fid <= ordo_bbob::kFunctionCount; ++fid) {
    const Problem a(fid, 6, 1), again(fid, 6, 1), other(fid, 6, 2), other_dim(fid, 7, 1);
    EXPECT_EQ(a.xopt(), again.xopt());
    EXPECT_EQ(a.fopt(), again.fopt());
    EXPECT_EQ(a.R(), again.R());
    EXPECT_NE(a.xopt(), other.xopt()) << "f" << fid;
    EXPECT_NE(a.R(), other.R());
    equal_fopt += a.fopt() == other.fopt();
    EXPECT_NE(a.R()[0], other_dim.R()[0]);
    for (const Problem* p : {&a, &other}) {
      EXPECT_LE(std::fabs(p->fopt()), 1000.0);
      EXPECT_NEAR(p->fopt() * 100.0, std::round(p->fopt() * 100.0), 1e-6);
      const double box = fid == 5 ? 5.0 : fid == 8 ? 3.0 : fid == 20 ? 2.11 : fid == 24 ? 1.25 : 4.0;
      for (double v : p->xopt()) EXPECT_LE(std::fabs(v), box) << "f" << fid;
    }

    ordo_bbob::Random rng(fid);
    std::vector<double> X(6 * 9);
    for (double& v : X) v = 6.0 * (2.0 * rng.Uniform() - 1.0);
    std::vector<double> batch(9);
    a.Evaluate(X.data(), 9, batch.data());
    for (int k = 0; k < 9; ++k) EXPECT_EQ(batch[k], again(&X[6 * k]));
  }
  EXPECT_LT(equal_fopt, 3);
  // The draws spread as the definitions ask: about half the f_opt within [-100, 100].
  int within = 0;
  for (int instance = 1; instance <= 400; ++instance) within += std::fabs(Problem(1, 2, instance).fopt()) <= 100.0;
  EXPECT_GT(within, 150);
  EXPECT_LT(within, 250);

  EXPECT_THROW(Problem(0, 5, 1), std::invalid_argument);
  EXPECT_THROW(Problem(25, 5, 1), std::invalid_argument);
  EXPECT_THROW(Problem(1, 1, 1), std::invalid_argument);
  EXPECT_THROW(Problem(1, 5, -1), std::invalid_argument);
}

}  // namespace
