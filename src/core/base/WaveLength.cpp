/*
 * Finds how long a WAV file plays by reading its RIFF header and then walking its chunks one by
 * one. The walk picks up the byte rate from the format chunk and the size of the data chunk. It
 * stops once both are found or the file runs out, and divides one by the other.
 */
#include "core/base/WaveLength.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace zelmox {

namespace {

// The format chunk's fixed fields take 16 bytes, and the byte rate sits 8 bytes into its body,
// after the format tag, channel count and sample rate.
constexpr std::size_t FormatChunkMinimum = 16;
constexpr std::streamoff ByteRateOffset = 8;

// Builds the value from the last byte down, so bytes[0] ends up lowest: bytes 10 00 00 00 (hex)
// give 16.
std::uint32_t LittleEndian32(const char* bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

} // namespace

std::optional<std::int64_t> WaveLengthMs(const std::string& path) {
    std::error_code error;
    // A size error is only checked together with the header read below, so a missing file and a
    // short file both give no result.
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
    std::ifstream in(path, std::ios::binary);
    std::array<char, 12> riff{};
    if (error || !in.read(riff.data(), riff.size()) || std::string_view(riff.data(), 4) != "RIFF" ||
        std::string_view(riff.data() + 8, 4) != "WAVE") {
        return std::nullopt;
    }
    std::int64_t position = static_cast<std::int64_t>(riff.size());
    std::optional<std::int64_t> byteRate;
    std::optional<std::int64_t> dataBytes;
    std::array<char, 8> header{};
    // The loop ends when both values are known, or when a seek or read past the last chunk fails.
    while ((!byteRate || !dataBytes) && in.seekg(position) && in.read(header.data(), 8)) {
        const std::string_view id(header.data(), 4);
        const std::int64_t size = LittleEndian32(header.data() + 4);
        const std::int64_t body = position + 8;
        if (id == "fmt ") {
            std::array<char, 4> rate{};
            if (size < static_cast<std::int64_t>(FormatChunkMinimum) ||
                !in.seekg(body + ByteRateOffset) || !in.read(rate.data(), rate.size())) {
                return std::nullopt;
            }
            byteRate = LittleEndian32(rate.data());
        } else if (id == "data") {
            // A file cut short, or written as a stream with no final size, plays what it holds.
            dataBytes = std::min(size, fileSize - body);
        }
        // Chunks are padded to an even length.
        position = body + size + (size % 2);
    }
    if (!byteRate || !dataBytes || *byteRate == 0) {
        return std::nullopt;
    }
    // Adding byteRate - 1 before dividing rounds up: 1000 data bytes at 3000 bytes per second give
    // (1000000 + 2999) / 3000 = 334, not 333.
    return (*dataBytes * 1000 + *byteRate - 1) / *byteRate;
}

} // namespace zelmox
