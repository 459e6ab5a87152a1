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
// A thread's packing buffer is kept up to this size (pages are rarely larger).
constexpr std::size_t MaxKeptBuffer = 16ULL * 1024 * 1024;

struct FreeCompressor {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct FreeDecompressor {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// Each thread keeps its contexts and output buffer: making them anew for every version cost more
// than packing a page with small edits (their tables and a buffer the size of the page were
// allocated, zeroed and freed each time).
ZSTD_CCtx* ThreadCompressor() {
    thread_local const std::unique_ptr<ZSTD_CCtx, FreeCompressor> context(ZSTD_createCCtx());
    return context.get();
}

ZSTD_DCtx* ThreadDecompressor() {
    thread_local const std::unique_ptr<ZSTD_DCtx, FreeDecompressor> context(ZSTD_createDCtx());
    return context.get();
}

// A window that reaches back over the whole base from the end of the content.
int WindowLogFor(std::size_t reach) {
    const int log = static_cast<int>(std::bit_width(reach));
    return std::clamp(log, MinWindowLog, MaxWindowLog);
}

} // namespace

std::optional<std::string> PackContent(std::string_view content, std::string_view base) {
    ZSTD_CCtx* const context = ThreadCompressor();
    if (context == nullptr) {
        return std::nullopt;
    }
    // A reset drops the previous version's prefix and window along with its parameters.
    ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters);
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, PackLevel);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    if (!base.empty()) {
        ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog,
                               WindowLogFor(base.size() + content.size()));
        // A prefix is raw content, whatever its first bytes: a page cannot pass for a dictionary.
        if (ZSTD_isError(ZSTD_CCtx_refPrefix(context, base.data(), base.size())) != 0) {
            return std::nullopt;
        }
    }
    thread_local std::string buffer;
    const std::size_t bound = ZSTD_compressBound(content.size());
    if (buffer.size() < bound) {
        buffer.resize(bound);
    }
    const std::size_t size =
        ZSTD_compress2(context, buffer.data(), bound, content.data(), content.size());
    if (ZSTD_isError(size) != 0) {
        return std::nullopt;
    }
    // The buffer of the largest page packed stays with the thread; a huge one is let go.
    std::string packed(buffer.data(), size);
    if (buffer.size() > MaxKeptBuffer) {
        std::string().swap(buffer);
    }
    return packed;
}

std::optional<std::string> UnpackContent(std::string_view packed, std::size_t size,
                                         std::string_view base) {
    std::string content;
    if (!UnpackContentInto(content, packed, size, base)) {
        return std::nullopt;
    }
    return content;
}

bool UnpackContentInto(std::string& content, std::string_view packed, std::size_t size,
                       std::string_view base) {
    if (size > MaxPackedContent) {
        return false;
    }
    const unsigned long long claimed = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (claimed != size) {
        return false;
    }
    ZSTD_DCtx* const context = ThreadDecompressor();
    if (context == nullptr) {
        return false;
    }
    ZSTD_DCtx_reset(context, ZSTD_reset_session_and_parameters);
    ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, MaxWindowLog);
    if (!base.empty() &&
        ZSTD_isError(ZSTD_DCtx_refPrefix(context, base.data(), base.size())) != 0) {
        return false;
    }
    content.resize(size);
    const std::size_t got =
        ZSTD_decompressDCtx(context, content.data(), content.size(), packed.data(), packed.size());
    return ZSTD_isError(got) == 0 && got == size;
}

} // namespace zelmox
