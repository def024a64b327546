// A share link and what a person then does with the page. The first line of
// the input is the link's fragment; each byte after it is one action: move
// the pointer (to the spot the next two bytes give), press, undo, redo, look
// at the picture, grow the whole string, or share the step and open the link again. Besides crashes
// and undefined behaviour: a link that is refused says why, the link of a
// step reads back as that step, and opening it again gives the same text.
#include "tests/fuzz/allocation_cap.h"
#include "web/share_fragment.h"
#include "web/web_session.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace {

// Enough for a text that grows for a while, not for one that doubles without
// end: that is a refusal or std::bad_alloc, which the page survives.
constexpr std::size_t largestAllocation = std::size_t{1} << 20;
// Small, so that old steps are dropped as they are in a long session.
constexpr std::size_t historyBudget = std::size_t{1} << 20;
// Growth by one symbol a generation takes a pass per generation: many of
// them only slow the fuzzer down.
constexpr std::uint64_t mostGenerations = 16;
// Each click of a reopened link draws a frame.
constexpr std::size_t mostClicksReplayed = 32;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

bool sameRecipe(const plantRecipe& a, const plantRecipe& b) {
    const auto sameSpot = [](canvasSpot p, canvasSpot q) { return p.x == q.x && p.y == q.y; };
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [&](const growthRound& p, const growthRound& q) {
            return p.grow == q.grow && std::equal(p.clicks.begin(), p.clicks.end(),
                                                  q.clicks.begin(), q.clicks.end(), sameSpot);
        });
}

// The recipe cut to what the fuzzer can replay quickly.
plantRecipe bounded(const plantRecipe& recipe) {
    plantRecipe cut;
    std::uint64_t generations = 0;
    for (const growthRound& round : recipe) {
        const std::uint64_t grow = std::min(round.grow, mostGenerations - generations);
        generations += grow;
        addGrowth(cut, grow);
        for (const canvasSpot& spot : round.clicks) {
            if (clickCount(cut) < mostClicksReplayed) {
                addClick(cut, spot);
            }
        }
    }
    return cut;
}

void openLink(webSession& session, std::string_view fragment) {
    sharedPlant plant;
    std::string problem;
    if (!readShareFragment(fragment, plant, problem)) {
        if (problem.empty()) {
            fail("a refused link says nothing", std::string(fragment));
        }
        return;
    }
    if (!plant.text) {
        return; // An example is a file of the site.
    }
    session.openPlant(*plant.text, bounded(plant.recipe));
}

void shareAndReopen(webSession& session) {
    const programStep step = session.step();
    const std::string link = writeShareFragment(*step.source, step.recipe);
    sharedPlant plant;
    std::string problem;
    if (!readShareFragment(link, plant, problem)) {
        fail("the page's own link is refused", problem + ": " + link);
    }
    if (!plant.text || *plant.text != *step.source || !sameRecipe(plant.recipe, step.recipe)) {
        fail("the link reads back as another step", link);
    }
    if (!sameRecipe(bounded(plant.recipe), plant.recipe)) {
        return;
    }
    session.openPlant(*plant.text, plant.recipe);
    if (session.text() != step.line) {
        fail("the link opens as another text", link);
    }
}

// A spot a little beyond the canvas on every side.
int coordinate(std::uint8_t byte) {
    return static_cast<int>(byte) * 576 / 255 - 32;
}

void act(webSession& session, std::string_view actions) {
    for (std::size_t at = 0; at < actions.size(); ++at) {
        switch (static_cast<std::uint8_t>(actions[at]) % 7) {
        case 0:
            if (at + 2 < actions.size()) {
                session.movePointer(coordinate(actions[at + 1]), coordinate(actions[at + 2]));
                at += 2;
            }
            break;
        case 1:
            session.press();
            break;
        case 2:
            session.undo();
            break;
        case 3:
            session.redo();
            break;
        case 4:
            session.picture();
            session.previewClick();
            break;
        case 5:
            session.growAll();
            break;
        default:
            shareAndReopen(session);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const allocationCap cap(largestAllocation);
    try {
        webSession session(historyBudget);
        openLink(session, input.substr(0, lineEnd));
        act(session, input.substr(std::min(lineEnd + 1, input.size())));
    } catch (const std::bad_alloc&) {
        // The page says so and keeps the plant it had.
    }
    return 0;
}
