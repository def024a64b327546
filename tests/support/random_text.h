// Seeded random numbers and strings for generated test inputs: the same seed
// gives the same inputs on every run.
#pragma once

#include <random>
#include <string>
#include <string_view>

class randomText {
  public:
    explicit randomText(unsigned seed) : random_(seed) {}

    // Uniform in [low, high].
    int number(int low, int high);
    // Between `shortest` and `longest` symbols drawn from `alphabet`.
    std::string pick(std::string_view alphabet, int shortest, int longest);

  private:
    std::mt19937 random_;
};
