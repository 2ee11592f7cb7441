#pragma once
// Every engine family revved from idle to the limiter and back, rendered the way the game plays
// its engine loops, for listening to and looking at; not part of the game's assets.
#include "platform/audio/AudioDecoders.h"

#include <string>
#include <vector>

namespace podium::sounds {

struct EngineSweep {
    std::string Name;
    DecodedAudio Audio;
};

std::vector<EngineSweep> EngineSweeps();

} // namespace podium::sounds
