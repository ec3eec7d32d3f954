// Bringing a query point into a model's coordinates, as every evaluator does
// before it applies the kernel, and the kernel between query points and
// training points, a tile of query points at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "kernels.hpp"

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

// Bytes of scratch an evaluator holds at once, at most.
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

// The training points a model's sum reads: `columns` lists the j < ntraining
// with needed(j) in increasing order, and slot[j] is j's place in that list.
struct ColumnList {
  std::vector<int> columns;
  std::vector<int> slot;  // meaningful where needed(j)
};

template <class Needed>
ColumnList NeededColumns(std::size_t ntraining, Needed needed) {
  ColumnList list;
  list.slot.assign(ntraining, -1);
  for (std::size_t j = 0; j < ntraining; ++j)
    if (needed(j)) {
      list.slot[j] = static_cast<int>(list.columns.size());
      list.columns.push_back(static_cast<int>(j));
    }
  return list;
}

// Query points per tile: the kernel values of a tile are computed together
// (the distance sums of its points side by side in vector lanes), then the
// evaluator's sums run over the tile's points side by side.
constexpr std::size_t kQueryTile = 8;

// The kernel between query points and chosen training points, as the
// evaluators need it. For each tile of up to kQueryTile consecutive columns
// first ... first+count-1 of x_eval, fills
//   values[c*kQueryTile + q] = KernelOf(kernel, z_q, column columns[c] of x_training)
// for c < columns.size() and q < count, where z_q is query point first+q
// after `prep` (each value with exactly KernelOf's arithmetic), then calls
// reduce(first, count, values), which writes that tile's results.
// Tiles run on DefaultThreadCount() threads when the work is large enough to
// pay for them (results do not depend on it); `reduce` must not throw and
// may write only its own tile's results. The calling thread asks the host's
// stop check every few milliseconds of work (Interrupted).
// Requires: x_training holds every listed column (nx values each), x_eval
// neval*nx values; prep's arrays as it states.
void ForEachQueryTile(const double* x_training, const double* x_eval, int neval, int nx,
                      const QueryPreparation& prep, const Kernel& kernel, const std::vector<int>& columns,
                      const std::function<void(std::size_t first, std::size_t count, const double* values)>& reduce);

}  // namespace ordo
