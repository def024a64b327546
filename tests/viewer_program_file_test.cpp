// Reading the program text: lines joined with nothing between them.
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// name also becomes part of the test's name, so it has to be unique and made of letters, digits
// and underscores. file and text are std::string and not char pointers so that they can hold a
// zero byte.
struct lineEndCase {
    const char* name;
    std::string file;
    std::string text;
};

void PrintTo(const lineEndCase& row, std::ostream* out) {
    *out << row.name;
}

class ViewerProgramFileLines : public ::testing::TestWithParam<lineEndCase> {};

TEST_P(ViewerProgramFileLines, JoinsTheLinesWithoutTheirEnds) {
    std::istringstream file(GetParam().file);
    // A string stream hands over the bytes as they are, so the carriage returns reach
    // readProgramText on any platform.
    std::string line = "";
    std::string buff;
    std::string reason;
    ASSERT_TRUE(readProgramText(file, line, buff, reason)) << reason;
    EXPECT_EQ(line, GetParam().text);
}

// Of "ab\r\r\n" only the last carriage return goes with the line feed, which leaves "ab\r". The
// last row gives its lengths, 10 and 9, because a literal would otherwise end at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ViewerProgramFileLines,
    ::testing::Values(lineEndCase{"LineFeeds", "ab\ncd\n", "abcd"},
                      lineEndCase{"NoFinalLineEnd", "ab\ncd", "abcd"},
                      lineEndCase{"CarriageReturnLineFeeds", "ab\r\ncd\r\n", "abcd"},
                      lineEndCase{"CrLfWithoutFinalLineEnd", "ab\r\ncd", "abcd"},
                      lineEndCase{"BlankLines", "\n\nab\n\r\n\ncd\n\n", "abcd"},
                      lineEndCase{"Empty", "", ""}, lineEndCase{"OnlyALineFeed", "\n", ""},
                      // A carriage return belongs to a line end only before a
                      // line feed.
                      lineEndCase{"CarriageReturnInsideALine", "a\rb\n", "a\rb"},
                      lineEndCase{"CarriageReturnAtTheVeryEnd", "ab\r", "ab\r"},
                      lineEndCase{"TwoCarriageReturns", "ab\r\r\n", "ab\r"},
                      lineEndCase{"OtherBytesKept", std::string("{a:\0;}\xff\t \n", 10),
                                  std::string("{a:\0;}\xff\t ", 9)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
