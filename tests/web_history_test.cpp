// The page's undo history: what it keeps within its budget, that the latest
// change can always be undone, and that it stays linear in the steps.
#include "web/program_history.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

programStep stepOf(const std::shared_ptr<const std::string>& source, std::size_t length, char c) {
    return {source, {}, std::string(length, c)};
}

TEST(WebHistory, DropsOnlyTheOldestAndAlwaysKeepsTheStepBeforeTheLatest) {
    const auto source = std::make_shared<const std::string>(100, 'x');
    programHistory history(20000);
    for (int step = 0; step < 4; ++step) {
        history.push(stepOf(source, 2000, 'a'));
    }
    EXPECT_EQ(history.stepCount(), 4u);
    EXPECT_EQ(history.droppedCount(), 0u);
    EXPECT_GT(history.bytesHeld(), 4u * 2000 + 100) << "a step costs more than its text";

    // One step past the budget: both it and the one before stay.
    history.push(stepOf(source, 50000, 'b'));
    EXPECT_EQ(history.stepCount(), 2u);
    EXPECT_EQ(history.droppedCount(), 3u);
    ASSERT_TRUE(history.canUndo());
    history.undo();
    EXPECT_EQ(history.current().line, std::string(2000, 'a'));
    history.redo();
    history.push(stepOf(source, 60000, 'c'));
    EXPECT_EQ(history.stepCount(), 2u);
    history.undo();
    EXPECT_EQ(history.current().line.size(), 50000u);
    EXPECT_FALSE(history.canUndo());
}

TEST(WebHistory, BytesHeldFollowRedoDropsAndSharedSources) {
    const auto shared = std::make_shared<const std::string>(5000, 'x');
    programHistory history(std::size_t{1} << 30);
    history.push(stepOf(shared, 10, 'a'));
    const std::size_t one = history.bytesHeld();
    history.push(stepOf(shared, 10, 'a'));
    const std::size_t sharing = history.bytesHeld() - one;
    EXPECT_LT(sharing, 5000u) << "a source shared with the step before is counted once";
    history.push(stepOf(std::make_shared<const std::string>(5000, 'y'), 10, 'a'));
    EXPECT_GT(history.bytesHeld() - one - sharing, 5000u);
    // Undo twice and push: the two redo steps go, and their bytes with them.
    history.undo();
    history.undo();
    history.push(stepOf(shared, 10, 'a'));
    EXPECT_EQ(history.stepCount(), 2u);
    EXPECT_EQ(history.bytesHeld(), one + sharing);
}

TEST(WebHistory, HundredThousandStepsTakeWellUnderASecond) {
    const auto source = std::make_shared<const std::string>(64, 'x');
    programHistory history(std::size_t{4} << 20);
    const auto started = std::chrono::steady_clock::now();
    for (int step = 0; step < 100000; ++step) {
        history.push(stepOf(source, 100, 'a'));
        if (step % 7 == 0) {
            history.undo();
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took.count(), 0.5);
    EXPECT_LE(history.bytesHeld(), std::size_t{4} << 20);
    EXPECT_GT(history.droppedCount(), 0u);
}

} // namespace
