#include "core/snapshots/ContentPacking.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <zstd.h>

namespace zelmox {

namespace {

// The fastest level: packed against an earlier version, a page with small edits costs its edits
// whatever the level, and a scan waits for every version it keeps.
constexpr int PackLevel = 1;
// zstd's own default bound for decoders; a window this wide covers the base and the content of
// any page a fetch brings in.
constexpr int MaxWindowLog = 27;
constexpr int MinWindowLog = 10;

struct FreeCompressor {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct FreeDecompressor {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// A window that reaches back over the whole base from the end of the content.
int WindowLogFor(std::size_t reach) {
    const int log = static_cast<int>(std::bit_width(reach));
    return std::clamp(log, MinWindowLog, MaxWindowLog);
}

} // namespace

std::optional<std::string> PackContent(std::string_view content, std::string_view base) {
    const std::unique_ptr<ZSTD_CCtx, FreeCompressor> context(ZSTD_createCCtx());
    if (!context) {
        return std::nullopt;
    }
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, PackLevel);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    if (!base.empty()) {
        ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog,
                               WindowLogFor(base.size() + content.size()));
        // A prefix is raw content, whatever its first bytes: a page cannot pass for a dictionary.
        if (ZSTD_isError(ZSTD_CCtx_refPrefix(context.get(), base.data(), base.size())) != 0) {
            return std::nullopt;
        }
    }
    std::string packed(ZSTD_compressBound(content.size()), '\0');
    const std::size_t size =
        ZSTD_compress2(context.get(), packed.data(), packed.size(), content.data(), content.size());
    if (ZSTD_isError(size) != 0) {
        return std::nullopt;
    }
    packed.resize(size);
    return packed;
}

std::optional<std::string> UnpackContent(std::string_view packed, std::size_t size,
                                         std::string_view base) {
    if (size > MaxPackedContent) {
        return std::nullopt;
    }
    const unsigned long long claimed = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (claimed != size) {
        return std::nullopt;
    }
    const std::unique_ptr<ZSTD_DCtx, FreeDecompressor> context(ZSTD_createDCtx());
    if (!context) {
        return std::nullopt;
    }
    ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, MaxWindowLog);
    if (!base.empty() &&
        ZSTD_isError(ZSTD_DCtx_refPrefix(context.get(), base.data(), base.size())) != 0) {
        return std::nullopt;
    }
    std::string content(size, '\0');
    const std::size_t got = ZSTD_decompressDCtx(context.get(), content.data(), content.size(),
                                                packed.data(), packed.size());
    if (ZSTD_isError(got) != 0 || got != size) {
        return std::nullopt;
    }
    return content;
}

} // namespace zelmox
