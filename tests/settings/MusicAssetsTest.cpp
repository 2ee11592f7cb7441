// The music the garage and the race play, as the music generator writes it into assets/ and the
// scenes list it.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoders.h"
#include "platform/core/Paths.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace podium {
namespace {

// Every "MusicReferences" list in a scene or prefab file.
void CollectPlaylists(const nlohmann::json& node, std::vector<std::vector<std::string>>& lists) {
    if (node.is_object()) {
        if (const auto it = node.find("MusicReferences"); it != node.end()) lists.push_back(it->get<std::vector<std::string>>());
        for (const auto& [key, value] : node.items()) CollectPlaylists(value, lists);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectPlaylists(value, lists);
    }
}

// The pieces the garage and the race play: long, in stereo at CD rate, loud enough and never at
// full scale, with a real ending (the last second fades to near silence) rather than a cut.
TEST(MusicAssetsTest, EveryPieceThePlaylistsNameIsALongStereoPieceThatEnds) {
    std::set<std::string> pieces;
    // The shared scene comes beside levels too, so it plays none: the garage and the race have theirs.
    {
        std::string error;
        const auto common = ReadAsset("scenes/Common.json", error);
        ASSERT_TRUE(common) << error;
        std::vector<std::vector<std::string>> lists;
        CollectPlaylists(nlohmann::json::parse(*common), lists);
        EXPECT_TRUE(lists.empty());
    }
    for (const char* file : {"scenes/Garage.json", "prefabs/Race.json"}) {
        std::string error;
        const auto text = ReadAsset(file, error);
        ASSERT_TRUE(text) << error;
        std::vector<std::vector<std::string>> lists;
        CollectPlaylists(nlohmann::json::parse(*text), lists);
        ASSERT_EQ(lists.size(), 1u) << file;
        EXPECT_GE(lists[0].size(), 2u) << file << ": more than one piece to pick from";
        pieces.insert(lists[0].begin(), lists[0].end());
    }
    EXPECT_GE(pieces.size(), 5u);
    for (const std::string& key : pieces) {
        SCOPED_TRACE(key);
        std::string error;
        const auto clip = AudioClip::Load(key, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->Frequency(), 44100);
        EXPECT_GE(clip->LengthSeconds(), 90.0f);
        // Played as it is decoded, with its length known from the file without decoding it.
        EXPECT_TRUE(clip->IsStreamed());
        DecodedAudio whole;
        ASSERT_TRUE(DecodeAudio(clip->Encoded(), whole, error)) << error;
        const std::vector<int16_t>& s = whole.Samples;
        EXPECT_EQ(clip->FrameCount(), s.size() / 2);
        double sum = 0.0, difference = 0.0, tail = 0.0;
        int peak = 0;
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            sum += static_cast<double>(s[i]) * s[i] + static_cast<double>(s[i + 1]) * s[i + 1];
            difference += std::pow(static_cast<double>(s[i]) - s[i + 1], 2.0);
            peak = std::max({peak, std::abs(static_cast<int>(s[i])), std::abs(static_cast<int>(s[i + 1]))});
        }
        const size_t lastSecond = 2 * 44100;
        for (size_t i = s.size() - lastSecond; i < s.size(); ++i) tail += static_cast<double>(s[i]) * s[i];
        const double rms = std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
        EXPECT_GT(rms, 0.1) << "as loud as the others, about -14 dBFS or more";
        EXPECT_LT(peak, 32000) << "no sample at full scale";
        EXPECT_GT(difference / sum, 0.01) << "left and right differ: stereo, not mono twice";
        EXPECT_LT(std::sqrt(tail / static_cast<double>(lastSecond)) / 32768.0, 0.01) << "the piece ends before the file does";
    }
}

} // namespace
} // namespace podium
