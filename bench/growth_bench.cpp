// Cost of growth by whole rewrites: text that grows, text that keeps its size
// without repeating (every generation hashed), and a short cycle asked for
// nearly 2^64 generations. The floor is the plain loop of rewrites that the
// growth was before it watched for repeats.
#include "grammar/grammar.h"
#include "viewer/viewer.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <limits>
#include <sstream>
#include <string>

namespace {

// The bush's rule on its axiom; the text grows fivefold a generation.
const std::string growing = "{a:aa-[-a+a+a]+[+a-a-a];}a";
constexpr unsigned long growingGenerations = 7;

// A cycle of five: longer than the ones watched for, so every generation
// has the size of the last four and is hashed, and nothing is skipped.
std::string sameSizeText(std::size_t symbols) {
    std::string text = "{a:b;b:c;c:d;d:e;e:a;}";
    for (std::size_t at = 0; at < symbols; ++at) {
        text += "abcde"[at % 5];
    }
    return text;
}
constexpr unsigned long sameSizeGenerations = 20;

void plainLoop(std::string& line, unsigned long generations) {
    for (unsigned long generation = 0; generation < generations; ++generation) {
        line = rewriteBranch(line, 0);
    }
}

void growthFloor(benchmark::State& state, const std::string& start, unsigned long generations) {
    for (auto _ : state) {
        std::string line = start;
        plainLoop(line, generations);
        benchmark::DoNotOptimize(line.data());
    }
}

void growth(benchmark::State& state, const std::string& start, unsigned long generations) {
    std::ostringstream complaints;
    for (auto _ : state) {
        std::string line = start;
        growWholeString(line, generations, "bench", complaints);
        benchmark::DoNotOptimize(line.data());
    }
}

void growingFloor(benchmark::State& state) {
    growthFloor(state, growing, growingGenerations);
}
void growingWatched(benchmark::State& state) {
    growth(state, growing, growingGenerations);
}
void sameSizeFloor(benchmark::State& state) {
    growthFloor(state, sameSizeText(1 << 20), sameSizeGenerations);
}
void sameSizeWatched(benchmark::State& state) {
    growth(state, sameSizeText(1 << 20), sameSizeGenerations);
}
// Never ended before: every generation was a pass over the text.
void cycleOfTwoToTheEnd(benchmark::State& state) {
    growth(state, "{a:b;b:a;}" + std::string(1 << 20, 'a'),
           std::numeric_limits<unsigned long>::max());
}

BENCHMARK(growingFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(growingWatched)->Unit(benchmark::kMillisecond);
BENCHMARK(sameSizeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(sameSizeWatched)->Unit(benchmark::kMillisecond);
BENCHMARK(cycleOfTwoToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
