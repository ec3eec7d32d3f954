#include "query.hpp"

#include <algorithm>

#include "kernels.hpp"
#include "memory.hpp"
#include "scratch.hpp"

namespace ordo {

std::size_t EvaluationScratchBytes(int nx, int ntraining) {
  return MemoryPlan().Doubles(CountOf(ntraining)).Doubles(CheckedMul(CountOf(nx), 2)).total();
}

PreparedQuery::PreparedQuery(int nx, const QueryPreparation& preparation)
    : nx_(nx),
      prep_(preparation),
      z_(AllocateDoubles(CountOf(nx))),
      centred_(AllocateDoubles(preparation.encode ? CountOf(nx) : 0)) {}

const double* PreparedQuery::Prepare(const double* point) {
  if (!prep_.encode && !prep_.normalize) return point;
  double* z = z_.data();
  if (prep_.encode)
    EncodePoint(point, z, prep_.M_encoding, prep_.x_center, nx_, centred_.data());
  else
    std::copy(point, point + CountOf(nx_), z);
  if (prep_.normalize)
    for (int k = 0; k < nx_; ++k) z[k] = RescaledCoordinate(z[k], prep_.x_min[k], prep_.x_max[k]);
  return z;
}

}  // namespace ordo
