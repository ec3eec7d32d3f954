// What the memory check counts: the system's figures, and the outputs that a
// host copies once a call returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog.hpp"
#include "memory.hpp"
#include "scratch.hpp"
#include "signature.hpp"

namespace {

TEST(AvailableMemory, SumsSaturateAndAnAddressLimitBounds) {
  const std::size_t kib = 1024;
  const char* meminfo = "MemTotal: 900 kB\nMemFree: 100 kB\nMemAvailable: 300 kB\nSwapTotal: 50 kB\nSwapFree: 40 kB\n";
  EXPECT_EQ(ordo::AvailableMemoryBytes(meminfo, 0, 0), 340 * kib);
  // Under an address-space limit, what is left of it, when that is less.
  EXPECT_EQ(ordo::AvailableMemoryBytes(meminfo, 1000 * kib, 900 * kib), 100 * kib);
  EXPECT_EQ(ordo::AvailableMemoryBytes(meminfo, 1000 * kib, 100 * kib), 340 * kib);
  // A limit already reached leaves nothing (1 byte, since 0 means unknown).
  EXPECT_EQ(ordo::AvailableMemoryBytes(meminfo, 1000 * kib, 2000 * kib), 1u);
  // Figures whose sum or byte count does not fit saturate instead of wrapping.
  const std::string huge = "MemAvailable: 18446744073709551615 kB\nSwapFree: 2 kB\n";  // wraps to 1 KiB
  EXPECT_EQ(ordo::AvailableMemoryBytes(huge.c_str(), 0, 0), ordo::kUnallocatable);
  const std::string large = "MemAvailable: 18014398509481984 kB\nSwapFree: 1 kB\n";  // 2^54 KiB: 2^64 bytes
  EXPECT_EQ(ordo::AvailableMemoryBytes(large.c_str(), 0, 0), ordo::kUnallocatable);
  // Without MemAvailable the system's figure is unknown.
  EXPECT_EQ(ordo::AvailableMemoryBytes("MemFree: 100 kB\n", 0, 0), 0u);
  EXPECT_EQ(ordo::AvailableMemoryBytes("MemFree: 100 kB\n", 1000 * kib, 100 * kib), 900 * kib);
}

// Records the size of every output a call creates.
class SizeSink : public ordo::OutputSink {
 public:
  double* Matrix(int slot, std::size_t rows, std::size_t cols) override {
    if (sizes.size() <= static_cast<std::size_t>(slot)) sizes.resize(slot + 1, 0);
    sizes[slot] = rows * cols;
    blocks.emplace_back(rows * cols + 1, 0.0);
    return blocks.back().data();
  }
  void String(int, const char*) override {}
  void Struct(int, const std::vector<std::pair<const char*, std::string>>&) override {}
  void Print(const char*) override {}
  std::vector<std::size_t> sizes;
  std::vector<std::vector<double>> blocks;
};

// The output sizes of every table agree with the outputs its call creates, so
// the host's copies of them are counted right.
TEST(AvailableMemory, OutputBytesMatchWhatEveryCallCreates) {
  for (const ordo::FunctionSpec* function : ordo::AllFunctions()) {
    for (const ordo::Signature* sig : function->forms) {
      const int n = static_cast<int>(sig->inputs.size());
      std::vector<ordo::RawArg> raw(n);
      for (int i = 0; i < n; ++i) raw[i].value = sig->inputs[i].example;
      const ordo::CallArgs lengths(sig->inputs, raw);
      std::vector<std::vector<double>> arrays(n);
      for (int i = 0; i < n; ++i) {
        ordo::RawArg& r = raw[i];
        if (sig->inputs[i].kind == ordo::ArgKind::kArray) {
          arrays[i].assign(lengths.Length(i), 0.5);
          r.doubleArray = true;
          r.data = arrays[i].data();
          r.count = r.rows = arrays[i].size();
          r.cols = 1;
          if (i == sig->shape.points) {
            r.rows = static_cast<std::size_t>(lengths.Int(sig->shape.nx));
            r.cols = static_cast<std::size_t>(lengths.Int(sig->shape.ntraining));
          }
        } else {
          r.scalar = true;
        }
      }
      SizeSink sink;
      ASSERT_TRUE(ordo::RunCall(*sig, raw, sink)) << function->name;
      const ordo::CallArgs args(sig->inputs, raw);
      for (int outputs = 0; outputs <= static_cast<int>(sink.sizes.size()); ++outputs) {
        std::size_t created = 0;
        for (int slot = 0; slot < outputs; ++slot) created += sink.sizes[slot];
        EXPECT_EQ(ordo::OutputBytes(*sig, args, outputs), created * sizeof(double))
            << function->name << " with " << n << " inputs, first " << outputs << " outputs";
      }
    }
  }
}

}  // namespace
