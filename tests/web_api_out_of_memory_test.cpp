// A press whose rewrite cannot be had keeps the text, says so, and adds no
// step; the page's interface never lets the failure escape.
#include "web/sprout_api.h"

#include "tests/fuzz/allocation_cap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// With the pointer at the end of the first segment the press doubles every
// "a" from index 7 on.
const std::string program = "{a:aa;}" + std::string(3000, 'a');

TEST(WebApiOutOfMemory, RefusedPressKeepsTheTextAndSaysSo) {
    sprout_session* s = sprout_new();
    std::memcpy(sprout_input(s, program.size()), program.data(), program.size());
    sprout_open(s, program.size());
    sprout_move(s, 255, 501);
    ASSERT_EQ(sprout_selection(s), 7);
    {
        const allocationCap cap(4096);
        EXPECT_EQ(sprout_press(s), 2);
    }
    EXPECT_STREQ(sprout_message(s), "sprout: out of memory: the text stays as it was\n");
    EXPECT_EQ(std::string(sprout_text(s), static_cast<std::size_t>(sprout_text_size(s))), program);
    EXPECT_EQ(sprout_can_undo(s), 0) << "the refused press added no step";
    EXPECT_EQ(sprout_press(s), 1) << "with memory to spare the press grows";
    EXPECT_EQ(sprout_text_size(s), 7 + 6000);
    sprout_delete(s);
}

} // namespace
