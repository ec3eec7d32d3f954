// ordo_version's gateway through the stand-in host: the version of the
// VERSION file, and a build description that names this compiler and the
// flags that results depend on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gateway_test.hpp"

namespace {

using namespace gateway_test;

std::string VersionFile() {
  std::ifstream in(ORDO_SOURCE_DIR "/VERSION");
  std::string version;
  in >> version;
  return version;
}

// The compiler's name and version, worked out here from the same macros.
std::string ThisCompiler() {
#if defined(__clang__)
  return "Clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
         std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
         std::to_string(__GNUC_PATCHLEVEL__);
#else
  return "";
#endif
}

TEST(OrdoVersionGateway, ReturnsTheVersionAndHowTheModuleWasBuilt) {
  const std::string version = VersionFile();
  ASSERT_FALSE(version.empty());
  const auto call = shim::Invoke(ordo_version_mexFunction, 2, {});
  ASSERT_FALSE(call.failed) << call.error.message;
  EXPECT_EQ(call.Text(0), version);
  EXPECT_EQ(call.FieldNames(1), (std::vector<std::string>{"version", "compiler", "flags", "build"}));
  EXPECT_EQ(call.Text(1, "version"), version);
  EXPECT_EQ(call.Text(1, "compiler"), ThisCompiler());
  EXPECT_EQ(call.Text(1, "build"), "CMake");
  const std::string flags = " " + call.Text(1, "flags") + " ";
  EXPECT_NE(flags.find(" -ffp-contract=off "), std::string::npos) << flags;
  EXPECT_NE(flags.find(" -std=c++17 "), std::string::npos) << flags;
  EXPECT_EQ(flags.find(" -ffast-math "), std::string::npos) << flags;

  // Without a second output only the version is made; with none it goes to `ans`.
  for (int nlhs : {0, 1}) {
    const auto one = shim::Invoke(ordo_version_mexFunction, nlhs, {});
    ASSERT_FALSE(one.failed) << one.error.message;
    EXPECT_EQ(one.Text(0), version);
  }
}

TEST(OrdoVersionGateway, RefusesInputsAndAThirdOutput) {
  const auto with_input = shim::Invoke(ordo_version_mexFunction, 1, {shim::Scalar(1)});
  EXPECT_TRUE(with_input.failed);
  EXPECT_EQ(with_input.error.id, "ordo_version:nargin");
  const auto three = shim::Invoke(ordo_version_mexFunction, 3, {});
  EXPECT_TRUE(three.failed);
  EXPECT_EQ(three.error.id, "ordo_version:nargout");
}

}  // namespace
