// The car model generator, run over the shipped catalogue, writes exactly the models and prefabs
// that are in assets/, and nothing there lacks a generator.
#include "platform/core/Paths.h"
#include "support/GeneratedAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace podium::testing {
namespace {

namespace fs = std::filesystem;

TEST(GeneratedModelsTest, EveryCarIsWhatTheModelGeneratorMakes) {
    const fs::path written = Generate("podium-models", "");
    ASSERT_FALSE(written.empty()) << "podium-models did not run";
    std::set<std::string> made, shipped;
    for (const auto& entry : fs::directory_iterator(written / "models" / "cars")) made.insert(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(fs::path(Paths::AssetsDir()) / "models" / "cars"))
        shipped.insert(entry.path().filename().string());
    EXPECT_EQ(made, shipped) << "every shipped car has its catalogue entry and design";
    for (const std::string& name : made) ExpectSameAsShipped(written, "models/cars/" + name);
}

} // namespace
} // namespace podium::testing
