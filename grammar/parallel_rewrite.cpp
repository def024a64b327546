#include "grammar/parallel_rewrite.h"
#include "grammar/settled_rewrite.h"
#include "grammar/text_limit.h"

#include <algorithm>
#include <array>
#include <exception>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

constexpr std::size_t charactersPerPart = std::size_t{1} << 19;
// Measuring and then writing in parts takes about three times the work of
// the one pass, so fewer parts than this lose to it (bench/grammar_bench and
// bench/frame_bench plantClick under taskset with 1 to 13 processors).
constexpr std::size_t fewestParts = 5;

// The processors this process may run on: under taskset or a container's
// CPU set that is fewer than the machine has.
std::size_t usableProcessors() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    }
#endif
    return std::max(std::thread::hardware_concurrency(), 1U);
}

struct span {
    std::size_t from;
    std::size_t limit;
};

std::vector<span> splitBranch(std::string_view text, std::size_t from,
                              const std::vector<settledRule>& rules, std::size_t count) {
    std::array<bool, 256> inKeys{};
    for (const settledRule& rule : rules) {
        for (char c : rule.key.substr(1)) {
            inKeys[static_cast<unsigned char>(c)] = true;
        }
    }
    std::vector<span> spans;
    const std::size_t size = (text.size() - from) / count;
    std::size_t at = from;
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t limit = std::max(at + 1, from + i * size);
        while (limit < text.size() && inKeys[static_cast<unsigned char>(text[limit])]) {
            ++limit;
        }
        if (limit >= text.size()) {
            break;
        }
        spans.push_back({at, limit});
        at = limit;
    }
    spans.push_back({at, text.size()});
    return spans;
}

} // namespace

std::size_t partsFor(std::size_t length) {
    if (length < fewestParts * charactersPerPart) {
        // Asking for the number of processors costs a system call.
        return 1;
    }
    const std::size_t parts = std::min(length / charactersPerPart, usableProcessors());
    return parts < fewestParts ? 1 : parts;
}

measuredBranch measureInParts(const rulePieces& pieces, const std::vector<settledRule>& rules,
                              std::string_view text, std::size_t from, long long depth,
                              std::size_t count) {
    const std::vector<span> spans = splitBranch(text, from, rules, count);
    std::vector<measuredRun> runs(spans.size());
    runParts(spans.size(), [&](std::size_t i) {
        runs[i] = measureRun(pieces, text, spans[i].from, spans[i].limit, openDepth);
    });
    // Joined in order: the lengths become offsets, and the part in which the
    // branch closes is measured again from its real depth and ends the list.
    // No match runs across a part's start, so each run stops at its limit.
    measuredBranch branch{{}, 0, false};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        measuredRun& run = runs[i];
        const bool closes = depth + (run.end.lowest - openDepth) < 0;
        if (closes) {
            run = measureRun(pieces, text, spans[i].from, spans[i].limit, depth);
        }
        branch.parts.push_back({spans[i].from, run.end.stop, branch.length});
        branch.length = checkedSum(branch.length, run.length);
        branch.needsLookUp = branch.needsLookUp || run.needsLookUp;
        if (closes) {
            break;
        }
        depth += run.end.depth - openDepth;
    }
    return branch;
}

void runParts(std::size_t count, const std::function<void(std::size_t)>& work) {
    // A part that fails (for want of memory) fails the whole run, on the
    // caller's thread, once every part is done.
    std::vector<std::exception_ptr> failures(count);
    // Never more threads than processors: on one, the parts simply run in
    // turn on the caller's thread.
    const std::size_t workers = count > 1 ? std::min(count, usableProcessors()) : 1;
    auto worker = [&](std::size_t first, std::size_t step) {
        for (std::size_t part = first; part < count; part += step) {
            try {
                work(part);
            } catch (...) {
                failures[part] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    std::size_t started = 1;
    try {
        threads.reserve(workers);
        for (; started < workers; ++started) {
            threads.emplace_back(worker, started, workers);
        }
    } catch (const std::exception&) {
        // No thread (std::system_error, as on a build without threads) or no
        // memory for one: the parts of the workers not started run here.
    }
    worker(0, workers);
    for (std::size_t first = started; first < workers; ++first) {
        worker(first, workers);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}
