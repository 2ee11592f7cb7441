// The car model generator, run over the shipped catalogue, writes exactly the models and prefabs
// that are in assets/, and nothing there lacks a generator.
#include "support/GeneratedAssets.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace podium::testing {
namespace {

namespace fs = std::filesystem;

TEST(GeneratedModelsTest, EveryCarIsWhatTheModelGeneratorMakes) {
    const fs::path written = Generate("podium-models", "");
    ASSERT_FALSE(written.empty()) << "podium-models did not run";
    ExpectFolderSameAsShipped(written, "models/cars");
}

} // namespace
} // namespace podium::testing
