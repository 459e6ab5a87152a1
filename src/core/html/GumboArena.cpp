/*
 * Serves the parser's allocations. Small requests are cut in order from blocks of BlockBytes and
 * recycled through one free list per size class; others come from malloc and are tracked in
 * large_. Options installs Allocate and Deallocate with the arena as user data, so the arena must
 * outlive the parser's use of it. Blocks are released only when the arena is destroyed.
 */
#include "core/html/GumboArena.h"

#include <cstdlib>
#include <cstring>

namespace zelmox {

namespace {

constexpr std::size_t BlockBytes = std::size_t{1} << 20;

} // namespace

// Each chunk starts with a header of one grain that holds its size class; class 0 marks one
// taken from the system.
void* GumboArena::Take(std::size_t size) {
    // Rounded up to whole grains: a request of Grain + 1 bytes takes class 2 and a chunk of three
    // grains with its header.
    const std::size_t sizeClass = (size + Grain - 1) / Grain;
    if (sizeClass == 0 || sizeClass > SizeClasses) {
        // Out of memory the parser fails as it does with its own allocator.
        auto* chunk = static_cast<std::byte*>(std::malloc(Grain + size));
        if (chunk == nullptr) {
            return nullptr;
        }
        large_.insert(chunk);
        // The zeroed header reads as class 0, which sends the chunk back to free.
        std::memset(chunk, 0, Grain);
        return chunk + Grain;
    }
    if (void* reused = freed_[sizeClass]; reused != nullptr) {
        // A freed chunk's first bytes hold the next free chunk of its class, so taking one pops
        // the list.
        std::memcpy(&freed_[sizeClass], reused, sizeof(void*));
        return reused;
    }
    std::byte* chunk = Cut(Grain * (1 + sizeClass));
    std::memcpy(chunk, &sizeClass, sizeof sizeClass);
    return chunk + Grain;
}

void GumboArena::Give(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    std::byte* chunk = static_cast<std::byte*>(pointer) - Grain;
    std::size_t sizeClass = 0;
    std::memcpy(&sizeClass, chunk, sizeof sizeClass);
    if (sizeClass == 0) {
        large_.erase(chunk);
        std::free(chunk);
        return;
    }
    // A chunk never goes back to its block; it waits on its class's list for the next request of
    // that class.
    std::memcpy(pointer, &freed_[sizeClass], sizeof(void*));
    freed_[sizeClass] = pointer;
}

std::byte* GumboArena::Cut(std::size_t bytes) {
    // Whatever is left of the current block is abandoned when the chunk does not fit.
    if (bytes > left_) {
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(BlockBytes));
        next_ = blocks_.back().get();
        left_ = BlockBytes;
    }
    std::byte* chunk = next_;
    next_ += bytes;
    left_ -= bytes;
    return chunk;
}

GumboArena::~GumboArena() {
    // Small chunks live in blocks_ and go with them; only large ones are freed here.
    for (void* chunk : large_) {
        std::free(chunk);
    }
}

GumboOptions GumboArena::Options(GumboOptions options) {
    options.allocator = &GumboArena::Allocate;
    options.deallocator = &GumboArena::Deallocate;
    options.userdata = this;
    return options;
}

void* GumboArena::Allocate(void* arena, std::size_t size) {
    return static_cast<GumboArena*>(arena)->Take(size);
}

void GumboArena::Deallocate(void* arena, void* pointer) {
    static_cast<GumboArena*>(arena)->Give(pointer);
}

} // namespace zelmox
