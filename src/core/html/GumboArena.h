#pragma once

#include <array>
#include <cstddef>
#include <gumbo.h>
#include <memory>
#include <unordered_set>
#include <vector>

namespace zelmox {

// The memory of one parse. The parser makes a few allocations of a few dozen bytes for every
// node; here they are cut from large blocks, those it frees are kept for its next ones of their
// size, and the whole tree goes with the arena in one step instead of a walk over every node.
// Allocations past the largest size kept apart come from the system and go back to it when freed:
// the buffers a parser doubles as it reads a long text.
class GumboArena {
public:
    GumboArena() = default;
    GumboArena(const GumboArena&) = delete;
    GumboArena& operator=(const GumboArena&) = delete;
    ~GumboArena();

    // Options that have the parser allocate here; the arena must outlive the parse and its tree.
    GumboOptions Options(GumboOptions options);

private:
    static void* Allocate(void* arena, std::size_t size);
    static void Deallocate(void* arena, void* pointer);
    void* Take(std::size_t size);
    void Give(void* pointer);
    std::byte* Cut(std::size_t bytes);

    static constexpr std::size_t Grain = alignof(std::max_align_t);
    static constexpr std::size_t SizeClasses = 32;

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    // Freed chunks of each size class, linked through their first bytes.
    std::array<void*, SizeClasses + 1> freed_{};
    std::unordered_set<void*> large_;
};

} // namespace zelmox
