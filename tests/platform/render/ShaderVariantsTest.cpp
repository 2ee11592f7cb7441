// Every feature of the scene's shaders compiles on its own and with the others: the programs are
// built only when a draw first asks for them, so a variant that does not build would otherwise
// show only as something missing from a race.
#include "RenderFixture.h"

#include "platform/render/QualitySettings.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/internal/RendererImpl.h"

namespace podium::testing {
namespace {

class ShaderVariantsTest : public RenderTest {};

// Each one-bit feature alone and with every other, for each value of the multi-bit fields.
std::vector<uint32_t> KeysOf(uint32_t bits, const std::vector<std::pair<int, uint32_t>>& fields) {
    std::vector<uint32_t> keys;
    std::vector<uint32_t> flags = {0, bits};
    for (uint32_t bit = 1; bit <= bits; bit <<= 1)
        if (bits & bit) flags.push_back(bit);
    std::vector<uint32_t> values = {0};
    for (auto [shift, count] : fields) {
        std::vector<uint32_t> next;
        for (uint32_t v : values)
            for (uint32_t i = 0; i < count; ++i) next.push_back(v | i << shift);
        values = next;
    }
    for (uint32_t v : values)
        for (uint32_t f : flags) keys.push_back(v | f);
    return keys;
}

TEST_F(ShaderVariantsTest, EveryFeatureBuildsAloneAndWithTheOthers) {
    using namespace render_internal;
    const struct {
        const char* Name;
        const char* Vertex;
        const char* Fragment;
        ShaderVariants::DefinesFor Defines;
        std::vector<uint32_t> Keys;
    } shaders[] = {
        {"lit", shaders::k_LitVertex, shaders::k_LitFragment, LitDefines,
         KeysOf(lit_key::k_Textured | lit_key::k_VertexColors | lit_key::k_Unlit | lit_key::k_Glossy |
                    lit_key::k_LocalLights | lit_key::k_Headroom,
                {{lit_key::k_TapsShift, 4}, {lit_key::k_FogShift, 3}})},
        {"sky", shaders::k_SkyVertex, shaders::k_SkyFragment, SkyDefines,
         KeysOf(sky_key::k_Headroom | sky_key::k_Sun | sky_key::k_Clouds | sky_key::k_WindowLights,
                {{0, 3}, {sky_key::k_HorizonShift, 4}})},
        {"effect", shaders::k_EffectVertex, shaders::k_EffectFragment, EffectDefines, KeysOf(16u, {{0, 3}, {2, 3}})},
        {"composite", shaders::k_FullScreenVertex, shaders::k_CompositeFragment, CompositeDefines, KeysOf(15u, {})},
    };
    for (const auto& shader : shaders) {
        ShaderVariants variants;
        variants.Setup(shader.Name, shader.Vertex, shader.Fragment, shader.Defines);
        for (uint32_t key : shader.Keys) {
            std::string error;
            EXPECT_TRUE(variants.Build(key, error)) << shader.Name << " key " << key << ": " << error;
        }
    }
}

TEST_F(ShaderVariantsTest, KeysTurnOnTheirOwnDefinesOnly) {
    using namespace render_internal;
    std::string defines;
    LitDefines(lit_key::k_Textured | lit_key::k_Glossy | 2u << lit_key::k_TapsShift | 1u << lit_key::k_FogShift, defines);
    for (const char* on : {"TEXTURED 1", "GLOSSY 1", "SHADOW_TAPS 4", "FOG_MODE 1"}) EXPECT_NE(defines.find(on), std::string::npos) << on;
    for (const char* off : {"UNLIT", "VERTEX_COLORS", "LOCAL_LIGHTS", "HEADROOM"}) EXPECT_EQ(defines.find(off), std::string::npos) << off;
    defines.clear();
    SkyDefines(2u | sky_key::k_Clouds | 3u << sky_key::k_HorizonShift, defines);
    for (const char* on : {"FOG_MODE 2", "CLOUDS 1", "HORIZON 3"}) EXPECT_NE(defines.find(on), std::string::npos) << on;
    for (const char* off : {"SUN", "WINDOW_LIGHTS", "HEADROOM"}) EXPECT_EQ(defines.find(off), std::string::npos) << off;
}

// A draw's filter follows its distance and its lights the lamps in reach: asked for one, the
// variants build what the same material may ask for later in a race, so no compile lands then.
TEST_F(ShaderVariantsTest, ALitKeyBringsTheFiltersAndLightsItsMaterialMayNeed) {
    using namespace render_internal;
    using namespace lit_key;
    const uint32_t material = k_Textured | k_Glossy | 1u << k_FogShift;
    auto taps = [](uint32_t t) { return t << k_TapsShift; };
    const struct {
        int Quality;
        uint32_t Asked;
        std::vector<uint32_t> Built, NotBuilt;
    } cases[] = {
        // Medium filters over four lookups at most: no nine-lookup variant.
        {1, material | taps(2),
         {material, material | k_LocalLights, material | taps(1), material | taps(1) | k_LocalLights,
          material | taps(2) | k_LocalLights},
         {material | taps(3), material | k_Unlit}},
        // Low has no sun shadow: a lit key brings its lamps' variant only.
        {0, material, {material | k_LocalLights}, {material | taps(1), material | taps(1) | k_LocalLights}},
        {2, material | k_LocalLights, {material | taps(3), material | taps(3) | k_LocalLights}, {}},
        // Unlit draws have no filter nor lights to vary.
        {2, material | k_Unlit, {}, {material | k_Unlit | k_LocalLights, material | k_Unlit | taps(1)}},
    };
    for (const auto& c : cases) {
        QualitySettings::SetQualityLevel(c.Quality);
        ShaderVariants variants;
        variants.Setup("lit", shaders::k_LitVertex, shaders::k_LitFragment, LitDefines, LitSiblings);
        ASSERT_NE(variants.Get(c.Asked), nullptr);
        for (uint32_t key : c.Built) EXPECT_TRUE(variants.Has(key)) << "quality " << c.Quality << ", key " << key;
        for (uint32_t key : c.NotBuilt) EXPECT_FALSE(variants.Has(key)) << "quality " << c.Quality << ", key " << key;
    }
    QualitySettings::SetQualityLevel(QualitySettings::k_DefaultLevel);
}

TEST_F(ShaderVariantsTest, AnEffectKeyBringsEverySoftnessAndFadeUnderItsFog) {
    using namespace render_internal;
    ShaderVariants variants;
    variants.Setup("effect", shaders::k_EffectVertex, shaders::k_EffectFragment, EffectDefines, EffectSiblings);
    ASSERT_NE(variants.Get(2u), nullptr);
    for (uint32_t soft = 0; soft < 3; ++soft)
        for (uint32_t fades : {0u, 16u}) EXPECT_TRUE(variants.Has(2u | soft << 2 | fades)) << soft << " " << fades;
    EXPECT_FALSE(variants.Has(1u)) << "another fog's variants wait for that fog";
}

} // namespace
} // namespace podium::testing
