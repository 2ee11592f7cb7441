#pragma once
// The game's music: two calm pieces for the garage and three driving ones for the race.
#include "music/Score.h"

#include <vector>

namespace podium::music {

const std::vector<Piece>& Pieces();

} // namespace podium::music
