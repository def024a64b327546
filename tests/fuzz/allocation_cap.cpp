/*
 * Serves the program's global new and delete from malloc and free, with one size check on the way
 * in. The forms of new end in allocate, which measures the request against a shared limit. An
 * allocationCap sets that limit and its destructor restores the previous one, so nested caps must
 * end innermost first.
 */
#include "tests/fuzz/allocation_cap.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

// operator new takes no context, so the cap in force has to live here.
std::size_t& largestAllowed() {
    static std::size_t bytes = std::numeric_limits<std::size_t>::max();
    return bytes;
}

// A size of 0 asks for one byte, since malloc(0) may return null and would pass for a failure.
void* allocate(std::size_t size) {
    if (size > largestAllowed()) {
        throw std::bad_alloc();
    }
    // malloc stays under the sanitizers' watch.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

allocationCap::allocationCap(std::size_t bytes) : before(largestAllowed()) {
    largestAllowed() = bytes;
}

allocationCap::~allocationCap() {
    largestAllowed() = before;
}

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

// A refusal by the cap becomes null here, as callers of this form expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
