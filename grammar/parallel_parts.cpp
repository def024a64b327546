#include "grammar/parallel_parts.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t charactersPerPart = std::size_t{1} << 19;
constexpr std::size_t mostParts = 16;

} // namespace

std::size_t partsFor(std::size_t length) {
    if (length < 2 * charactersPerPart) {
        // Asking for the number of processors reads a file.
        return 1;
    }
    std::size_t threads = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::clamp<std::size_t>(length / charactersPerPart, 1, std::min(threads, mostParts));
}

void runParts(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::vector<std::thread> threads;
    std::size_t started = 1;
    try {
        threads.reserve(count);
        for (; started < count; ++started) {
            threads.emplace_back(work, started);
        }
    } catch (const std::exception&) {
        // No thread or no memory for one: the parts not started run here.
    }
    work(0);
    for (std::size_t part = started; part < count; ++part) {
        work(part);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}
