// Names for the rows of parameterised tests, so that the list of tests reads
// as a list of what was checked:
//
//     void PrintTo(const circleCase& row, std::ostream* out) { *out << "radius " << row.radius; }
//     INSTANTIATE_TEST_SUITE_P(Radii, CircleCounts, testing::Values(...), printedRowName{});
//
// The name is the row as PrintTo prints it, each run of characters other
// than letters and digits made one "_" and a minus sign spelt "minus".
// GoogleTest refuses two rows of one name, so rows that print alike fail
// loudly instead of hiding each other.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string identifierOf(const std::string& printed) {
    std::string name;
    bool gap = false;
    auto append = [&](const std::string& word) {
        if (gap && !name.empty()) {
            name += '_';
        }
        name += word;
        gap = false;
    };
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const auto c = static_cast<unsigned char>(printed[i]);
        const bool minusSign = c == '-' && i + 1 < printed.size() &&
                               std::isdigit(static_cast<unsigned char>(printed[i + 1]));
        if (minusSign) {
            gap = true;
            append("minus");
            gap = true;
        } else if (std::isalnum(c)) {
            append(std::string(1, static_cast<char>(c)));
        } else {
            gap = true;
        }
    }
    return name.empty() ? "empty" : name;
}

struct printedRowName {
    template <typename Row> std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return identifierOf(testing::PrintToString(info.param));
    }
};
