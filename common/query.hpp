// Bringing a query point into a model's coordinates, as every evaluator does
// before it applies the kernel.
#pragma once

#include <cstddef>
#include <vector>

namespace ordo {

// The steps a query point goes through: the affine encoding (when `encode`),
// then per-coordinate rescaling (z - x_min) / (x_max - x_min) (when `normalize`).
struct QueryPreparation {
  bool encode = false;
  const double* M_encoding = nullptr;  // nx*nx, read when encode
  const double* x_center = nullptr;    // nx, read when encode
  bool normalize = false;
  const double* x_min = nullptr;  // nx, read when normalize
  const double* x_max = nullptr;  // nx, read when normalize
};

// Bytes of scratch an evaluator holds at once: the kernel row and the
// prepared point.
std::size_t EvaluationScratchBytes(int nx, int ntraining);

// Holds the scratch of one evaluation loop; the caller's points are never written.
class PreparedQuery {
 public:
  PreparedQuery(int nx, const QueryPreparation& preparation);

  // The prepared form of `point` (nx values): the point itself when no step
  // applies, else this object's scratch, valid until the next call.
  const double* Prepare(const double* point);

 private:
  int nx_;
  QueryPreparation prep_;
  std::vector<double> z_;
  std::vector<double> centred_;
};

}  // namespace ordo
