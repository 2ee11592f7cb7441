#pragma once
// Ogg Vorbis encoding of a finished stereo mix, in memory. The stream's serial number is fixed and
// no date or tool version goes into the comments, so the same samples always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace podium::music {

struct OggTags {
    std::string Title;
    std::string Artist;
};

// `left` and `right` hold samples in -1..1 at `sampleRate`; `quality` is Vorbis' VBR quality
// from -0.1 to 1 (0.3 is oggenc's -q 3). Empty on an encoder failure.
std::string EncodeOggVorbis(const std::vector<float>& left, const std::vector<float>& right, int sampleRate,
                            float quality, const OggTags& tags, uint32_t serial);

} // namespace podium::music
