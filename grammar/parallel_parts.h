// Running independent parts of one job on several threads.
#pragma once

#include <cstddef>
#include <functional>

// How many parts a job over `length` characters is worth splitting into:
// 1 for short ones, where starting threads would cost more than they save.
std::size_t partsFor(std::size_t length);

// Runs work(0) ... work(count - 1), each exactly once, and returns when all
// are done. Parts that no thread can be started for run on the caller's.
void runParts(std::size_t count, const std::function<void(std::size_t)>& work);
