#pragma once
// PNG files put together chunk by chunk, for tests of the picture decoder with files no encoder
// would write.
#include <cstdint>
#include <string>
#include <vector>

namespace podium::testing {

inline uint32_t PngCrc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline std::string BigEndian32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian32(static_cast<uint32_t>(data.size())) + type + data + BigEndian32(PngCrc(type + data));
}

inline const std::string k_PngSignature = "\x89PNG\r\n\x1a\n";

// IHDR for 8-bit RGBA.
inline std::string PngHeader(uint32_t width, uint32_t height) {
    return PngChunk("IHDR", BigEndian32(width) + BigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5));
}

// Zlib data of the rows as stored (no compression), each row led by filter byte 0.
inline std::string StoredZlib(const std::string& rows) {
    std::string out = "\x78\x01";
    const uint16_t n = static_cast<uint16_t>(rows.size());
    out += std::string{1, static_cast<char>(n & 0xFF), static_cast<char>(n >> 8),
                       static_cast<char>(~n & 0xFF), static_cast<char>((~n >> 8) & 0xFF)};
    out += rows;
    uint32_t a = 1, b = 0;
    for (const unsigned char c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return out + BigEndian32((b << 16) | a);
}

} // namespace podium::testing
