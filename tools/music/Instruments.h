#pragma once
// The band: every timbre of the score as a small synthesiser voice, rendered note by note into
// the dry mix and the sends of the room and the echo.
#include "music/Dsp.h"
#include "music/Score.h"

namespace podium::music {

struct Buses {
    Stereo Dry, Reverb, Delay;
    explicit Buses(size_t frames) : Dry(frames), Reverb(frames), Delay(frames) {}
};

// Adds every note of `part` into `buses`; `seed` feeds the noise of the drums.
void RenderPart(const Part& part, int sampleRate, uint32_t seed, Buses& buses);

} // namespace podium::music
