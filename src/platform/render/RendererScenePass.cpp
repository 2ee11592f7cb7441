// A camera's view: sky, opaque and transparent meshes lit by the sun and the nearest local
// lights, lines, tyre marks and particle effects, with fog.
#include "platform/render/internal/RendererImpl.h"

namespace podium {

// Turns a lit key into shader defines. The flags are defined only when set, whereas SHADOW_TAPS
// and FOG_MODE are two-bit fields that always get a value.
void render_internal::LitDefines(uint32_t key, std::string& defines) {
    using namespace lit_key;
    for (auto [bit, name] : {std::pair{k_Textured, "TEXTURED"}, {k_VertexColors, "VERTEX_COLORS"}, {k_Unlit, "UNLIT"},
                             {k_Glossy, "GLOSSY"}, {k_LocalLights, "LOCAL_LIGHTS"}, {k_Headroom, "HEADROOM"}})
        if (key & bit) Define(defines, name, 1);
    // The key stores a position in this table, not the tap count: a field of 2 means 4 taps and 0
    // means no shadow lookup.
    static constexpr uint32_t k_Taps[] = {0, 1, 4, 9};
    Define(defines, "SHADOW_TAPS", k_Taps[(key >> k_TapsShift) & 3u]);
    Define(defines, "FOG_MODE", (key >> k_FogShift) & 3u);
}

// Lists the variants that draws with the same material are likely to need next, the given key
// among them. Unlit keys add none, because LitKeyFor gives them neither shadow nor light bits.
void render_internal::LitSiblings(uint32_t key, std::vector<uint32_t>& siblings) {
    using namespace lit_key;
    if (key & k_Unlit) return;
    // A draw's shadow filter follows its distance and its lights the lamps in reach: every filter
    // this quality level can pick, with and without lights.
    const QualityLevel& quality = QualitySettings::Current();
    const uint32_t own = (key >> k_TapsShift) & 3u;
    const uint32_t top = quality.Shadows ? TapsFor(quality.ShadowFilterTaps) : 0u;
    // Clears the two parts that vary, so that the loop can fill in each combination.
    const uint32_t base = key & ~(3u << k_TapsShift) & ~k_LocalLights;
    // The key's own filter is covered even when it exceeds what the current level picks. With a
    // highest field of 2, three filters with and without lights make six keys.
    for (uint32_t taps = 0; taps <= std::max(own, top); ++taps)
        for (uint32_t lights : {0u, k_LocalLights}) siblings.push_back(base | taps << k_TapsShift | lights);
}

// Reads the key that RenderCamera assembles for the sky; fog mode and horizon are two-bit fields,
// the others single flags.
void render_internal::SkyDefines(uint32_t key, std::string& defines) {
    using namespace sky_key;
    Define(defines, "FOG_MODE", key & 3u);
    for (auto [bit, name] : {std::pair{k_Headroom, "HEADROOM"}, {k_Sun, "SUN"}, {k_Clouds, "CLOUDS"}, {k_WindowLights, "WINDOW_LIGHTS"}})
        if (key & bit) Define(defines, name, 1);
    Define(defines, "HORIZON", (key >> k_HorizonShift) & 3u);
}

// Bits 0 and 1 hold the fog mode, bits 2 and 3 the softness and bit 4 the fading. Key 22, which is
// 16 + 4 + 2, means fog mode 2, SOFT 1 and FOG_FADES.
void render_internal::EffectDefines(uint32_t key, std::string& defines) {
    Define(defines, "FOG_MODE", key & 3u);
    Define(defines, "SOFT", (key >> 2) & 3u);
    if (key & 16u) Define(defines, "FOG_FADES", 1);
}

// Keeps the fog mode and varies the rest: from fog mode 1 come the keys 1, 5, 9, 17, 21 and 25.
void render_internal::EffectSiblings(uint32_t key, std::vector<uint32_t>& siblings) {
    // Smoke, sparks, glows and marks come and go during a race under the level's one fog.
    for (uint32_t soft = 0; soft < 3; ++soft)
        for (uint32_t fades : {0u, 16u}) siblings.push_back((key & 3u) | soft << 2 | fades);
}

// Sets the sky and fog uniforms that the lit and sky shaders share, so that distant meshes and the
// sky get the same colours. The program must already be in use. Without fog the mode in w is 0,
// whatever the level's settings say.
void Renderer::Impl::SetAtmosphere(ShaderProgram& program, bool fog) {
    const RenderSettings& rs = RenderSettings::Active();
    program.Set("u_SkyTop", Linear(rs.SkyTop));
    program.Set("u_SkyHorizon", Linear(rs.SkyHorizon));
    program.Set("u_SkyGround", Linear(rs.SkyGround));
    program.Set("u_FogColor", Linear(rs.FogColor));
    const float mode = !fog ? 0.0f : static_cast<float>(static_cast<int>(rs.Fog));
    program.Set("u_FogParams", Vector4(rs.FogStart, rs.FogEnd, rs.FogDensity, mode));
    program.Set("u_OutputRange", OutputRange);
}

// Sets the cloud and horizon uniforms, limiting each setting to a usable range on the way, so a
// scale of 0 becomes 0.01 and a horizon height of 45 degrees becomes 30, passed on in radians.
void Renderer::Impl::SetSkyLayers(ShaderProgram& sky, const RenderSettings& rs) {
    sky.Set("u_Clouds", Vector4(std::clamp(rs.CloudCover, 0.0f, 1.0f), std::max(rs.CloudScale, 0.01f),
                                std::max(rs.CloudSharpness, 1.0f), std::clamp(rs.CloudShade, 0.0f, 1.0f)));
    sky.Set("u_CloudColor", Linear(rs.CloudColor));
    // The seed is cut to its last three digits, so 4321 becomes 321: small numbers keep more of a
    // float's precision for fractions.
    sky.Set("u_Horizon", Vector4(static_cast<float>(static_cast<int>(rs.Horizon)),
                                 std::clamp(rs.HorizonHeight, 0.0f, 30.0f) * math::k_Deg2Rad,
                                 static_cast<float>(rs.HorizonSeed % 1000), std::max(rs.HorizonLights, 0.0f)));
    sky.Set("u_HorizonColor", Linear(rs.HorizonColor));
}

// Chooses the point and spot lights for this camera and packs them into the three light arrays. It
// must run before DrawItems, because LitKeyFor selects each draw's lights from these arrays.
void Renderer::Impl::PickLocalLights(const Planes& planes, const Vector3& eye) {
    LightPicks.clear();
    LightCount = 0;
    // The quality level may ask for fewer lights than k_MaxLocalLights but never gets more.
    const int limit = std::clamp(QualitySettings::Current().MaxLocalLights, 0, k_MaxLocalLights);
    if (limit == 0) return;
    for (const Light* light : RenderRegistry::Get().Lights.Items()) {
        // The sun is handled apart from these. Leaving out a range of zero also protects the
        // division by Range below.
        if (light->Type == LightType::Directional || light->Intensity <= 0.0f || light->Range <= 0.0f) continue;
        const Vector3 at = light->GetTransform().Position();
        if (!SphereVisible(planes, at, light->Range)) continue;
        // The distance is measured to the edge of the light's reach, not to the lamp: 50 m away
        // with a range of 20 counts as 30, and a camera inside the reach counts as 0.
        LightPicks.push_back({light, std::max(glm::length(at - eye) - light->Range, 0.0f)});
    }
    const size_t count = std::min(LightPicks.size(), static_cast<size_t>(limit));
    std::partial_sort(LightPicks.begin(), LightPicks.begin() + static_cast<std::ptrdiff_t>(count), LightPicks.end(),
                      [](const LightPick& a, const LightPick& b) { return a.Distance < b.Distance; });
    // Lights near the edge of the picked set fade as they approach it, so that they do not pop
    // on and off as the camera drives past them.
    const float cutoff = count < LightPicks.size() ? LightPicks[count].Distance : 1.0e9f;
    constexpr float k_FadeMetres = 15.0f;
    for (size_t i = 0; i < count; ++i) {
        const Light& light = *LightPicks[i].Source;
        const float fade = std::clamp((cutoff - LightPicks[i].Distance) / k_FadeMetres, 0.0f, 1.0f);
        if (fade <= 0.0f) continue;
        const Vector3 at = light.GetTransform().Position();
        // Slots are handed out only to lights that still shine, so the arrays have no gaps and
        // LightCount may be lower than count.
        const int slot = LightCount++;
        // The range travels as its inverse in w; LitKeyFor turns it back into a distance.
        LightPositions[static_cast<size_t>(slot)] = Vector4(at, 1.0f / light.Range);
        // No cosine is below -1, so both thresholds lie under any angle's cosine.
        float outer = -2.0f, inner = -1.5f;   // a point light: the cone test passes everywhere
        if (light.Type == LightType::Spot) {
            // SpotAngle is the full cone. An angle of 60 degrees gives a half of 30, an outer
            // cosine of 0.866 and, at six tenths of the half angle, an inner one of 0.951. The
            // clamp keeps the cone narrower than a half space.
            const float half = 0.5f * std::clamp(light.SpotAngle, 1.0f, 179.0f) * math::k_Deg2Rad;
            outer = std::cos(half);
            inner = std::cos(half * 0.6f);
        }
        LightColors[static_cast<size_t>(slot)] = Vector4(Linear(light.LightColor) * light.Intensity * fade, outer);
        LightAxes[static_cast<size_t>(slot)] = Vector4(light.Direction(), inner);
    }
}

// Works out which shader variant a draw needs and copies the lights that touch it into the
// DrawLight arrays, their number into lightCount. Pass and the picked lights must be ready. The
// next call overwrites these arrays, so DrawItems uploads them before going on to the next item.
uint32_t Renderer::Impl::LitKeyFor(const DrawItem& item, bool textured, int& lightCount) {
    using namespace lit_key;
    const Material& m = *item.Mat;
    uint32_t key = Pass.SharedKey;
    if (textured) key |= k_Textured;
    if (m.VertexColors) key |= k_VertexColors;
    lightCount = 0;
    // Unlit materials leave before the shadow and light steps, so their lightCount stays 0.
    if (m.Unlit) return key | k_Unlit;
    if (m.Smoothness > 0.3f) key |= k_Glossy;
    if (Pass.Shadows && item.ReceiveShadows) {
        // The filter by the draw's nearest point: far off a shadow's edge covers few pixels.
        const float nearest = std::max(item.Distance - item.Radius, 0.0f);
        // With a reach of 100, a draw whose nearest point is 50 away gets at most field 2, or 4
        // taps, one at 80 gets a single tap, and one at 100 or beyond gets no shadow lookup at
        // all.
        const float reach = Pass.ShadowFade.x;
        uint32_t taps = TapsFor(static_cast<int>(Pass.ShadowParams.z));
        if (nearest > reach * 0.4f) taps = std::min(taps, 2u);
        if (nearest > reach * 0.7f) taps = 1u;
        if (nearest < reach) key |= taps << k_TapsShift;
    }
    // The picked lights whose reach touches the draw's box, nearest the camera first as picked.
    for (int i = 0; i < LightCount; ++i) {
        const Vector4& at = LightPositions[static_cast<size_t>(i)];
        const float reach = 1.0f / at.w;
        // On each axis this is how far the light lies outside the box, zero where it is within. A
        // light 5 from the centre along x, with a half extent of 2, is 3 outside, so a reach of 3
        // or less misses the draw.
        const Vector3 outside = glm::max(glm::abs(Vector3(at) - item.Center) - item.HalfExtent, Vector3(0.0f));
        if (glm::dot(outside, outside) >= reach * reach) continue;
        // The slot counts only the lights that touch, so the draw's arrays are filled from the
        // front.
        const size_t slot = static_cast<size_t>(lightCount++);
        DrawLightPositions[slot] = at;
        DrawLightColors[slot] = LightColors[static_cast<size_t>(i)];
        DrawLightAxes[slot] = LightAxes[static_cast<size_t>(i)];
    }
    if (lightCount > 0) key |= k_LocalLights;
    return key;
}

// Makes a lit variant current and gives it the camera's uniforms on its first use in a pass.
// Returns null when the variant is not to be had.
ShaderProgram* Renderer::Impl::UseLit(uint32_t key) {
    ShaderProgram* program = Lit.Get(key);
    if (!program) return nullptr;
    program->Use();
    // A program object keeps its uniforms while others are in use, so coming back to it within a
    // pass needs only the switch. DrawEffects raises PassStamp too, so the transparent meshes
    // drawn after it set these uniforms once more.
    if (program->PassStamp == PassStamp) return program;
    program->PassStamp = PassStamp;
    ShaderProgram& p = *program;
    SetAtmosphere(p, Pass.Fog);
    p.Set("u_ViewProjection", Pass.ViewProjection);
    p.Set("u_CameraPosition", Pass.Eye);
    p.Set("u_SunDirection", Pass.SunDirection);
    p.Set("u_SunColor", Pass.SunColor);
    p.Set("u_AmbientSky", Pass.AmbientSky);
    p.Set("u_AmbientGround", Pass.AmbientGround);
    // The units must match DrawItems, which binds the material's texture to 0 and the shadow map
    // to 1.
    p.Set("u_Texture", 0);
    p.Set("u_ShadowMap", 1);
    p.Set("u_ShadowMatrix", Pass.ShadowMatrix);
    p.Set("u_ShadowOffset", Pass.ShadowOffset);
    p.Set("u_ShadowParams", Pass.ShadowParams);
    p.Set("u_ShadowFade", Pass.ShadowFade);
    return program;
}

// Draws the items in the order given, so the caller sorts them first. A variant is switched only
// when the key differs from the previous item's; the material, matrices and lights are set for
// each draw.
void Renderer::Impl::DrawItems(const std::vector<DrawItem>& items, bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        // Colour is mixed by the source's alpha, while alpha builds up as coverage: 0.5 over 0.5
        // gives 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against the opaque depth but write none, so they
        // do not hide one another.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, ShadowMap.Id());
    // Unit 0 stays active from here on, because TextureFor may upload, and so bind, inside the
    // loop.
    glActiveTexture(GL_TEXTURE0);
    // No real key has all bits set, so the first item always selects a program.
    uint32_t current = ~0u;
    ShaderProgram* program = nullptr;
    for (const DrawItem& item : items) {
        const Material& m = *item.Mat;
        GLuint texture = 0;
        if (!m.Texture.empty()) texture = TextureFor(m.Texture);
        int lights = 0;
        const uint32_t key = LitKeyFor(item, texture != 0, lights);
        if (key != current) {
            current = key;
            program = UseLit(key);
        }
        // A variant that could not be had drops its draws and leaves the others alone.
        if (!program) continue;
        ShaderProgram& lit = *program;
        // Bound after TextureFor, whose upload may have changed the binding.
        glBindTexture(GL_TEXTURE_2D, texture ? texture : White.Id());
        const Vector3 base = Linear(m.BaseColor);
        lit.Set("u_BaseColor", Vector4(base, transparent ? m.BaseColor.a : 1.0f));
        lit.Set("u_Emission", Linear(m.Emission) * std::max(m.EmissionIntensity, 0.0f));
        const float smoothness = std::clamp(m.Smoothness, 0.0f, 1.0f);
        lit.Set("u_Smoothness", smoothness);
        // The power grows exponentially with smoothness: 0 gives 2, 0.5 gives 64 and 1 gives 2048.
        lit.Set("u_SpecularPower", std::exp2(10.0f * smoothness + 1.0f));
        lit.Set("u_Metallic", std::clamp(m.Metallic, 0.0f, 1.0f));
        lit.Set("u_Model", item.Model);
        // The inverse transpose keeps normals at right angles to their surface when the model is
        // scaled unevenly; the plain model matrix would tilt them.
        lit.Set("u_NormalMatrix", glm::mat3(glm::transpose(glm::inverse(item.Model))));
        // Only variants with LOCAL_LIGHTS are chosen when lights is above zero, so other draws
        // skip these uploads.
        if (lights > 0) {
            lit.Set("u_LightCount", lights);
            lit.Set("u_LightPosition[0]", DrawLightPositions.data(), lights);
            lit.Set("u_LightColor[0]", DrawLightColors.data(), lights);
            lit.Set("u_LightAxis[0]", DrawLightAxes.data(), lights);
        }
        if (m.DoubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glBindVertexArray(item.Mesh->Vao.Id());
        // With an index buffer bound, the last argument is an offset in bytes: first index 300
        // becomes 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.IndexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(item.FirstIndex) * sizeof(uint32_t)));
        ++Stats.DrawCalls;
        Stats.Triangles += static_cast<int>(item.IndexCount / 3);
        Stats.Vertices += static_cast<int>(item.Mesh->VerticesOf(item.FirstIndex, item.IndexCount));
    }
    // Depth writing goes back on, as later depth clears would otherwise do nothing.
    glDepthMask(GL_TRUE);
}

// Builds world-space triangles for lines, contact shadows, tyre marks and particles on the CPU,
// uploads them together and draws them as ranges of one buffer. It runs once per camera, since
// lines and sprites are turned towards the eye. The order of filling matters, because the draws
// find each kind by the sizes noted on the way.
void Renderer::Impl::DrawEffects(const Camera& camera, const Matrix4& viewProjection, const Vector3& eye, bool fog) {
    const Transform& t = camera.GetTransform();
    const Vector3 camRight = t.Right(), camUp = t.Up(), camForward = t.Forward();
    EffectVertices.clear();
    AdditiveVertices.clear();
    auto quad = [](std::vector<EffectVertex>& out, const Vector3& a, const Vector3& b, const Vector3& c,
                   const Vector3& d, const Vector4& color) {
        // Two triangles a-b-c and a-c-d; effects are drawn without face culling.
        out.push_back({a, {0.0f, 0.0f}, color});
        out.push_back({b, {0.0f, 1.0f}, color});
        out.push_back({c, {1.0f, 1.0f}, color});
        out.push_back({a, {0.0f, 0.0f}, color});
        out.push_back({c, {1.0f, 1.0f}, color});
        out.push_back({d, {1.0f, 0.0f}, color});
    };

    for (LineRenderer* line : RenderRegistry::Get().Lines.Items()) {
        if (!camera.SeesLayer(line->GetGameObject()->Layer)) continue;
        std::vector<Vector3>& points = LinePoints;
        line->WorldPositions(points);
        // The first point is repeated to close the loop, so a loop of 3 points becomes 4 with the
        // ends equal.
        if (line->Loop && points.size() > 2) points.push_back(points.front());
        if (points.size() < 2) continue;
        const float half = 0.5f * line->Width * line->WidthMultiplier;
        const Vector4 color = Encoded(line->LineColor);
        auto side = [&](size_t i) {
            // In a closed loop the last entry repeats the first, so the point before the start is
            // the one at size - 2, and the point after the end is number 1. Both ends then get the
            // same side vector and the join closes. An open line uses the end point itself.
            const size_t prev = i > 0 ? i - 1 : (line->Loop ? points.size() - 2 : 0);
            const size_t next = i + 1 < points.size() ? i + 1 : (line->Loop ? 1 : i);
            const Vector3 tangent = math::Normalized(points[next] - points[prev]);
            // An orthographic camera looks along parallel rays, so the direction to it is the same
            // from every point.
            const Vector3 toCamera = camera.Orthographic ? -camForward : math::Normalized(eye - points[i]);
            return math::Normalized(glm::cross(tangent, toCamera)) * half;
        };
        // Neighbouring quads share the side vector of the point between them, so a bend shows no
        // gap.
        Vector3 prevSide = side(0);
        for (size_t i = 1; i < points.size(); ++i) {
            const Vector3 s = side(i);
            quad(EffectVertices, points[i - 1] - prevSide, points[i] - s, points[i] + s, points[i - 1] + prevSide, color);
            prevSide = s;
        }
    }
    // Up to here EffectVertices holds lines only. Particles are appended after them and drawn with
    // another softness, so all lines must be in before this.
    const size_t lineVertices = EffectVertices.size();

    ShadowVertices.clear();
    for (ContactShadow* shadow : RenderRegistry::Get().ContactShadows.Items()) {
        if (!camera.SeesLayer(shadow->GetGameObject()->Layer) || shadow->Opacity <= 0.0f) continue;
        const Matrix4 model = shadow->GetTransform().LocalToWorldMatrix();
        const Vector3 c = shadow->Center;
        // The patch lies in the object's own x-z plane, so Size.y runs along z; the corners then
        // follow its position, turn and scale.
        const float hx = 0.5f * shadow->Size.x, hz = 0.5f * shadow->Size.y;
        auto corner = [&](float sx, float sz) { return Vector3(model * Vector4(c.x + sx * hx, c.y, c.z + sz * hz, 1.0f)); };
        quad(ShadowVertices, corner(-1.0f, -1.0f), corner(-1.0f, 1.0f), corner(1.0f, 1.0f), corner(1.0f, -1.0f),
             Vector4(0.0f, 0.0f, 0.0f, std::min(shadow->Opacity, 1.0f)));
    }

    // Tyre marks go with the shadows: dark, on the road, fading out in the fog.
    const size_t markStart = ShadowVertices.size();
    for (SkidMarks* marks : RenderRegistry::Get().Skids.Items()) {
        if (!camera.SeesLayer(marks->GetGameObject()->Layer)) continue;
        const Color& c = marks->MarkColor;
        for (const SkidSegment& s : marks->Segments()) {
            // Each end has its own opacity, and the GPU blends between them along the segment.
            const Vector4 from(c.r, c.g, c.b, c.a * s.FromOpacity), to(c.r, c.g, c.b, c.a * s.ToOpacity);
            ShadowVertices.push_back({s.FromLeft, {0.0f, 0.0f}, from});
            ShadowVertices.push_back({s.ToLeft, {0.0f, 1.0f}, to});
            ShadowVertices.push_back({s.ToRight, {1.0f, 1.0f}, to});
            ShadowVertices.push_back({s.FromLeft, {0.0f, 0.0f}, from});
            ShadowVertices.push_back({s.ToRight, {1.0f, 1.0f}, to});
            ShadowVertices.push_back({s.FromRight, {1.0f, 0.0f}, from});
        }
    }
    const size_t markVertices = ShadowVertices.size() - markStart;

    for (ParticleSystem* system : RenderRegistry::Get().Particles.Items()) {
        if (system->Particles().empty() || !camera.SeesLayer(system->GetGameObject()->Layer)) continue;
        // World-space particles are used where they stand, the others are carried along by the
        // system's transform.
        const Matrix4 toWorld = system->WorldSpace ? Matrix4(1.0f) : system->GetTransform().LocalToWorldMatrix();
        // Additive particles need another blend function, so they are collected apart to be drawn
        // in one call.
        std::vector<EffectVertex>& out = system->Additive ? AdditiveVertices : EffectVertices;
        const float stretch = std::max(system->Stretch, 0.0f);
        for (const Particle& p : system->Particles()) {
            const Vector3 center = system->WorldSpace ? p.Position : Vector3(toWorld * Vector4(p.Position, 1.0f));
            const float half = 0.5f * system->SizeOf(p);
            const Vector4 color = Encoded(system->ColorOf(p));
            if (stretch > 0.0f) {
                // A streak: drawn out along its motion, as wide as the particle, turned to face
                // the camera about that line.
                const Vector3 motion = (system->WorldSpace ? p.Velocity : glm::mat3(toWorld) * p.Velocity) * stretch;
                const Vector3 toCamera = camera.Orthographic ? -camForward : math::Normalized(eye - center);
                const Vector3 side = math::Normalized(glm::cross(motion, toCamera));
                // Short motion, or motion straight at the camera, gives no usable streak and falls
                // through to the plain sprite. A motion of 1 with a half size of 0.1 passes: the
                // quad reaches 0.5 + 0.1 each way, so it is 1.2 long and 0.2 wide.
                if (glm::dot(motion, motion) > half * half && side != Vector3(0.0f)) {
                    const Vector3 along = motion * 0.5f + math::Normalized(motion) * half, r = side * half;
                    quad(out, center - along - r, center - along + r, center + along + r, center + along - r, color);
                    continue;
                }
            }
            // A plain sprite is spanned by the camera's right and up axes, so it always faces the
            // view.
            const Vector3 r = camRight * half, u = camUp * half;
            quad(out, center - r - u, center - r + u, center + r + u, center + r - u, color);
        }
        Stats.Particles += static_cast<int>(system->Particles().size());
    }
    if (EffectVertices.empty() && AdditiveVertices.empty() && ShadowVertices.empty()) return;

    const RenderSettings& rs = RenderSettings::Active();
    const uint32_t fogMode = fog ? static_cast<uint32_t>(static_cast<int>(rs.Fog)) & 3u : 0u;
    // A new stamp makes each effect variant take this camera's uniforms on its first draw below.
    ++PassStamp;
    glBindVertexArray(EffectVao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, EffectVbo.Id());
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // One upload for the four kinds, into storage that only grows, so the driver does not
    // allocate every frame.
    const size_t alphaVertices = EffectVertices.size();
    // The sizes are noted before each append and become the start of the next range. With 42 line
    // and sprite vertices and 6 additive ones, the additive range starts at 42 and the shadows at
    // 48.
    EffectVertices.insert(EffectVertices.end(), AdditiveVertices.begin(), AdditiveVertices.end());
    const size_t shadowVertices = EffectVertices.size();
    EffectVertices.insert(EffectVertices.end(), ShadowVertices.begin(), ShadowVertices.end());
    const size_t bytes = EffectVertices.size() * sizeof(EffectVertex);
    if (bytes > EffectCapacity) {
        // At least doubling keeps reallocations rare: a capacity of 1000 bytes grows to 2000 for
        // 1100, but straight to 5000 for 5000.
        EffectCapacity = std::max(bytes, EffectCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(EffectCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), EffectVertices.data());
    // soft: 0 hard quads, 1 round sprites, 2 soft patches; fogAlpha: fog thins the effect out
    // instead of tinting it (glows and shadows have no colour of their own to fog).
    auto draw = [&](size_t first, size_t count, uint32_t soft, bool additive, bool fogAlpha) {
        if (count == 0) return;
        ShaderProgram* program = Effect.Get(fogMode | soft << 2 | (fogAlpha ? 16u : 0u));
        if (!program) return;
        ShaderProgram& effect = *program;
        effect.Use();
        if (effect.PassStamp != PassStamp) {
            effect.PassStamp = PassStamp;
            effect.Set("u_ViewProjection", viewProjection);
            effect.Set("u_CameraPosition", eye);
            effect.Set("u_FogColorEncoded", Vector3(rs.FogColor.r, rs.FogColor.g, rs.FogColor.b));
            effect.Set("u_FogParams", Vector4(rs.FogStart, rs.FogEnd, rs.FogDensity, 0.0f));
            effect.Set("u_OutputRange", OutputRange);
        }
        // Additive effects add light to the colour and leave the target's alpha as it was.
        if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
        ++Stats.DrawCalls;
    };
    // Contact shadows first, pulled towards the camera so that they win over the road they lie on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    draw(shadowVertices, markStart, 2, false, true);
    // Tyre marks follow the contact shadows in the buffer and need the same depth offset, so they
    // are drawn before it is switched off.
    draw(shadowVertices + markStart, markVertices, 0, false, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    draw(0, lineVertices, 0, false, false);
    // The alpha-blended sprites are what follows the lines in the first part; the additive ones
    // come last, so their glow is not covered by smoke.
    draw(lineVertices, alphaVertices - lineVertices, 1, false, false);
    draw(alphaVertices, AdditiveVertices.size(), 1, true, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Fills the mesh and texture caches for every registered mesh renderer, whether or not a camera
// sees it, so that the uploads need not happen while drawing. The return values are dropped
// because the caches keep the result. A renderer without a drawable mesh is passed over, textures
// included.
void Renderer::Impl::UploadSceneResources() {
    for (MeshRenderer* renderer : RenderRegistry::Get().MeshRenderers.Items()) {
        MeshFilter* filter = renderer->GetGameObject()->GetComponent<MeshFilter>();
        if (!filter || !MeshFor(filter->Mesh())) continue;
        for (const Material& material : renderer->Materials)
            if (!material.Texture.empty()) TextureFor(material.Texture);
    }
}

// Draws one camera into its rectangle of the scene target: shadow map, clear, opaque meshes, sky,
// effects, then transparent meshes. Pass and the picked lights must be filled before the first
// DrawItems, which reads both.
void Renderer::Impl::RenderCamera(Camera& camera, Vector2 sceneSize) {
    const Vector4 rect = camera.PixelRect(sceneSize);
    // The edges are rounded, not the sizes, so that neighbouring views meet exactly. Two halves of
    // a 101 pixel width become 0 to 51 and 51 to 101, without a gap or an overlap.
    const int x = static_cast<int>(std::lround(rect.x));
    const int w = static_cast<int>(std::lround(rect.x + rect.z)) - x;
    const int yTop = static_cast<int>(std::lround(rect.y));
    const int h = static_cast<int>(std::lround(rect.y + rect.w)) - yTop;
    if (w <= 0 || h <= 0) return;
    // For a scene 1080 high, the upper half has yTop 0 and h 540, so it starts at row 540.
    const int y = static_cast<int>(sceneSize.y) - (yTop + h);   // GL counts rows from the bottom
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    ++Stats.Cameras;

    const Matrix4 view = camera.ViewMatrix();
    const Matrix4 projection = camera.ProjectionMatrix(aspect);
    const Matrix4 viewProjection = projection * view;
    const Vector3 eye = camera.GetTransform().Position();
    const RenderSettings& rs = RenderSettings::Active();
    const QualityLevel& quality = QualitySettings::Current();
    Light* sun = Light::Sun();
    // Without a sun the light points straight down but is black, so it adds nothing.
    const Vector3 sunDirection = sun ? sun->Direction() : Vector3(0.0f, -1.0f, 0.0f);
    const Vector3 sunColor = sun ? Linear(sun->LightColor) * std::max(sun->Intensity, 0.0f) : Vector3(0.0f);

    Matrix4 shadowMatrix(1.0f);
    float texelWorld = 0.0f;
    // The cheap conditions come first, so the shadow map is drawn only when it will be used. It
    // draws into a target of its own, which is why the scene target is bound afterwards.
    const bool shadows = quality.Shadows && sun && sun->Shadows && camera.Shadows && !camera.Orthographic &&
                         RenderShadowMap(camera, aspect, sunDirection, shadowMatrix, texelWorld);

    glBindFramebuffer(GL_FRAMEBUFFER, SceneTarget->DrawFbo());
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, which keeps this camera from wiping the
    // others' rectangles.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.ClearFlags) {
    case CameraClear::Sky:
    // Sky clears the colour as well: the sky is drawn later, and the background colour remains if
    // its shader cannot be had.
    case CameraClear::Color: {
        const Color& c = camera.BackgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    // Keeps the colours already drawn, so this camera's picture lies on top of them.
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
    }

    // Gather what this camera sees.
    Opaque.clear();
    Transparent.clear();
    const Planes planes = FrustumPlanes(viewProjection);
    ForEachVisibleMesh(camera, planes, false, [&](MeshRenderer& renderer, const GpuMesh* gpu, const Matrix4& model, const Vector3& center) {
        // The distance is to the mesh's centre, so all its sub-meshes sort alike.
        const float distance = glm::length(center - eye);
        for (size_t i = 0; i < gpu->SubMeshes.size(); ++i) {
            const Material& material = renderer.MaterialFor(i);
            // The item points at the material rather than copying it, so the materials must stay
            // in place until both DrawItems calls are done. The radius takes the largest scale, so
            // the sphere still encloses an unevenly scaled mesh.
            DrawItem item{gpu, model, gpu->SubMeshes[i].FirstIndex, gpu->SubMeshes[i].IndexCount, &material,
                          renderer.ReceiveShadows, distance, center, gpu->Radius * MaxScale(model),
                          WorldHalfExtent(model, gpu->HalfExtent)};
            (material.Transparent ? Transparent : Opaque).push_back(item);
        }
    });
    ForEachVisibleBatch(camera, planes, false, [&](const StaticBatch& batch, const GpuMesh* gpu) {
        // Batches get the identity matrix, so the bounds of their mesh already count as world
        // bounds and need no scaling.
        const DrawItem item{gpu, Matrix4(1.0f), 0, static_cast<uint32_t>(batch.Source->Indices.size()), &batch.Mat,
                            batch.ReceiveShadows, glm::length(gpu->Center - eye), gpu->Center, gpu->Radius, gpu->HalfExtent};
        (batch.Mat.Transparent ? Transparent : Opaque).push_back(item);
    });
    // Near to far saves shading hidden pixels; transparent surfaces go far to near.
    std::sort(Opaque.begin(), Opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.Distance < b.Distance; });
    std::sort(Transparent.begin(), Transparent.end(), [](const DrawItem& a, const DrawItem& b) { return a.Distance > b.Distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);   // clockwise triangles face the viewer in the world's left-handed frame
    glCullFace(GL_BACK);
    // The new stamp makes each lit variant take the values filled in below on its first use.
    ++PassStamp;
    Pass.ViewProjection = viewProjection;
    Pass.Eye = eye;
    // Turned round, so that the shader gets the direction from the surface towards the sun.
    Pass.SunDirection = -sunDirection;
    Pass.SunColor = sunColor;
    const float ambient = std::max(rs.AmbientIntensity, 0.0f);
    Pass.AmbientSky = Linear(rs.AmbientSky) * ambient;
    Pass.AmbientGround = Linear(rs.AmbientGround) * ambient;
    Pass.ShadowMatrix = shadowMatrix;
    // The offset follows the size of a shadow texel in the world: texels of 0.04 give 0.06.
    Pass.ShadowOffset = texelWorld * 1.5f;
    // x is the strength, y the size of one texel in texture coordinates, z the filter taps and w
    // whether shadows are on. LitKeyFor reads the taps from z.
    Pass.ShadowParams = Vector4(sun ? std::clamp(sun->ShadowStrength, 0.0f, 1.0f) : 0.0f,
                                1.0f / static_cast<float>(std::max(ShadowResolution, 1)),
                                static_cast<float>(quality.ShadowFilterTaps), shadows ? 1.0f : 0.0f);
    // The second value is a fifth of the first, so a shadow distance of 100 comes with 20.
    Pass.ShadowFade = Vector2(quality.ShadowDistance, quality.ShadowDistance * 0.2f);
    Pass.Fog = camera.Fog;
    // At zero strength shadows would not show, so the draws get variants without the lookup.
    Pass.Shadows = shadows && Pass.ShadowParams.x > 0.0f;
    // These bits are the same for every draw of the camera; LitKeyFor adds those of the item.
    Pass.SharedKey = (camera.Fog ? static_cast<uint32_t>(static_cast<int>(rs.Fog)) << lit_key::k_FogShift : 0u) |
                     (OutputRange > 1.0f ? lit_key::k_Headroom : 0u);
    PickLocalLights(planes, eye);
    DrawItems(Opaque, false);
    const uint32_t horizon = static_cast<uint32_t>(static_cast<int>(rs.Horizon)) & 3u;
    // Each layer's bit is set only when its settings would make it show, so a plain sky runs a
    // plain shader. Window lights also need horizon kind 3.
    const uint32_t skyKey = (camera.Fog ? static_cast<uint32_t>(static_cast<int>(rs.Fog)) & 3u : 0u) |
                            (OutputRange > 1.0f ? sky_key::k_Headroom : 0u) |
                            (sun && rs.SunSize > 0.0f ? sky_key::k_Sun : 0u) | (rs.CloudCover > 0.0f ? sky_key::k_Clouds : 0u) |
                            horizon << sky_key::k_HorizonShift |
                            (horizon == 3u && rs.HorizonLights > 0.0f ? sky_key::k_WindowLights : 0u);
    ShaderProgram* sky = camera.ClearFlags == CameraClear::Sky ? Sky.Get(skyKey) : nullptr;
    if (sky) {
        // The sky follows the opaque meshes and is tested against their depth, but writes none, so
        // effects and transparent meshes are still drawn in front of it.
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        sky->Use();
        SetAtmosphere(*sky, camera.Fog);
        // The inverse matrix takes a point on the screen back to a direction in the world.
        sky->Set("u_InverseViewProjection", glm::inverse(viewProjection));
        sky->Set("u_SunDirection", -sunDirection);
        sky->Set("u_SunColor", sunColor);
        sky->Set("u_SunSize", sun ? rs.SunSize : 0.0f);
        SetSkyLayers(*sky, rs);
        glBindVertexArray(EmptyVao.Id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++Stats.DrawCalls;
        glDepthMask(GL_TRUE);
    }

    DrawEffects(camera, viewProjection, eye, camera.Fog);
    // Transparent meshes come after the effects, so they blend over smoke and lines even where
    // those are nearer.
    if (!Transparent.empty()) DrawItems(Transparent, true);
    // Left on, the scissor would also limit later clears and framebuffer copies to this camera's
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
}

} // namespace podium
