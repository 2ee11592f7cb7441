/*
 * Encodes two float channels into a complete Ogg Vorbis stream held in a string. Samples go into
 * libvorbis in chunks, come out as packets, and libogg gathers the packets into pages that
 * AppendPage copies to the result. The three header packets must go in before any audio, and the
 * encoder must be told of the end so that it gives up its last blocks.
 */
#include "music/OggVorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace podium::music {

namespace {
// The page only points into the stream's own buffers, which later calls reuse, so both halves are
// copied at once.
void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}
} // namespace

std::string EncodeOggVorbis(const std::vector<float>& left, const std::vector<float>& right, int sampleRate,
                            float quality, const OggTags& tags, uint32_t serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Nothing but `info` exists yet at this point, so it is all there is to clear.
    if (vorbis_encode_init_vbr(&info, 2, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", tags.Title.c_str());
    vorbis_comment_add_tag(&comment, "ARTIST", tags.Artist.c_str());

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));

    std::string out;
    ogg_page page;
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // The headers end on a page of their own, as players expect.
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    const size_t frames = std::min(left.size(), right.size());
    constexpr size_t k_ChunkFrames = 4096;
    size_t done = 0;
    bool finishing = false;
    while (!finishing) {
        // 10000 frames go in as 4096, 4096 and 1808; the next count is 0 and ends the stream.
        // Empty channels reach that end on the first pass, and the longer of two unequal channels
        // is cut.
        const size_t count = std::min(k_ChunkFrames, frames - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
            finishing = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            std::copy_n(left.begin() + static_cast<std::ptrdiff_t>(done), count, buffer[0]);
            std::copy_n(right.begin() + static_cast<std::ptrdiff_t>(done), count, buffer[1]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // Blocks overlap and vary in size, so a chunk may yield none or several; draining here
        // after the end mark brings out the remainder.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
            }
        }
    }

    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // Torn down in reverse order of setup, as the block refers to `dsp` and `dsp` to `info`.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace podium::music
