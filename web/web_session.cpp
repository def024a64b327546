#include "web/web_session.h"

#include "grammar/grammar.h"
#include "raster/raster.h"
#include "turtle/turtle.h"
#include "viewer/viewer.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* pageName = "sprout";

// The selection that a frame with the pointer at (x, y) picks, without the
// frame: the shapes clip to an empty surface, so the pass only walks the
// turtle and tests the segment ends, which is all the selection depends on.
// A link's clicks need no more than that.
class selectionFinder {
  public:
    selectionFinder() = default;
    selectionFinder(const selectionFinder&) = delete;
    selectionFinder& operator=(const selectionFinder&) = delete;

    std::size_t at(std::string_view text, int x, int y) {
        return drawingPass(text, x, y, cercle, ligne, paint);
    }

  private:
    ploter plot;
    getter get;
    circleDrawer cercle{&plot, 0, 0};
    lineDrawer ligne{&plot, 0, 0};
    fillPainter paint{&plot, &get, 0, 0};
};

// The rewrite at `start`, or nothing and the line that rewriteAt would
// write for it.
std::optional<std::string> rewriteOrSayWhy(std::string_view line, std::size_t start,
                                           std::string& complaint) {
    try {
        return rewriteBranch(line, start);
    } catch (const rewriteTooLong& refusal) {
        complaint = refusalMessage(pageName, refusal);
    } catch (const std::bad_alloc&) {
        complaint = std::string(pageName) + ": out of memory: the text stays as it was\n";
    }
    return std::nullopt;
}

} // namespace

webSession::webSession(std::size_t budget) : historyBudget(budget), history(budget) {
    open("");
    startingStep = true;
}

// The replacement history is built completely before it is moved in, so a failed push leaves the
// old one in place. The version and the stale flag change only once the step is stored.
void webSession::pushStep(programStep step) {
    if (startingStep) {
        programHistory fresh(historyBudget);
        fresh.push(std::move(step));
        history = std::move(fresh);
        startingStep = false;
    } else {
        history.push(std::move(step));
    }
    ++textVersion;
    stale = true;
}

void webSession::open(std::string_view fileBytes) {
    openPlant(fileBytes, {});
}

void webSession::openPlant(std::string_view source, const plantRecipe& recipe,
                           const growthProgress& progress) {
    programStep step;
    step.source = std::make_shared<const std::string>(source);
    joinProgramLines(source, step.line);
    std::ostringstream complaints;
    selectionFinder finder;
    std::uint64_t asked = 0;
    for (const growthRound& round : recipe) {
        asked = round.grow > UINT64_MAX - asked ? UINT64_MAX : asked + round.grow;
    }
    std::uint64_t grown = 0;
    std::function<void(const std::string&)> afterEach;
    if (progress) {
        afterEach = [&](const std::string&) { progress(++grown, asked); };
    }
    for (const growthRound& round : recipe) {
        growWholeString(step.line, round.grow, pageName, complaints, afterEach);
        for (const canvasSpot& spot : round.clicks) {
            const std::size_t selection = finder.at(step.line, spot.x, spot.y);
            if (selection != 0) {
                rewriteAt(step.line, selection, pageName, complaints);
            }
        }
    }
    step.recipe = recipe;
    lastRefusal = complaints.str();
    pushStep(std::move(step));
}

void webSession::movePointer(int x, int y) {
    if (pointerSeen && x == pointerX && y == pointerY) {
        return;
    }
    pointerSeen = true;
    // Clamped as the page clamps a press beside the canvas, so that a click
    // is always one that a link and sprout-render can say.
    pointerX = std::clamp(x, 0, offscreenFrame::size - 1);
    pointerY = std::clamp(y, 0, offscreenFrame::size - 1);
    stale = true;
}

std::optional<canvasSpot> webSession::pointer() const {
    if (!pointerSeen) {
        return std::nullopt;
    }
    return canvasSpot{pointerX, pointerY};
}

const std::uint8_t* webSession::picture() {
    if (stale) {
        if (pointerSeen) {
            shownSelection = frame.drawWithPointer(text(), pointerX, pointerY);
        } else {
            frame.drawWithoutPointer(text());
            shownSelection = 0;
        }
        // Cleared only after drawing, so a draw that throws is tried again on the next call.
        stale = false;
    }
    return frame.pixels();
}

const std::uint8_t* webSession::pictureWithoutPointer() {
    frame.drawWithoutPointer(text());
    stale = true;
    return frame.pixels();
}

std::size_t webSession::selectionAt(int x, int y) const {
    selectionFinder finder;
    return finder.at(text(), x, y);
}

std::size_t webSession::selection() {
    picture();
    return shownSelection;
}

pressOutcome webSession::press() {
    const std::size_t at = selection();
    lastRefusal.clear();
    if (at == 0) {
        return pressOutcome::nothingSelected;
    }
    if (previewVersion == textVersion && preview.selection == at && previewText) {
        std::string line = std::move(*previewText);
        previewText.reset();
        return pushClick(std::move(line));
    }
    // Rewritten from the text where it stands: the history keeps the text
    // before the click, so a copy to rewrite in place would only be dropped.
    std::optional<std::string> grown = rewriteOrSayWhy(text(), at, lastRefusal);
    if (!grown) {
        return pressOutcome::refused;
    }
    return pushClick(std::move(*grown));
}

pressOutcome webSession::pushClick(std::string line) {
    if (line == text()) {
        return pressOutcome::unchanged;
    }
    const programStep& now = history.current();
    plantRecipe recipe = now.recipe;
    addClick(recipe, {pointerX, pointerY});
    pushStep(programStep{now.source, std::move(recipe), std::move(line)});
    return pressOutcome::grown;
}

pressOutcome webSession::growAll() {
    lastRefusal.clear();
    const programStep& now = history.current();
    std::string line = now.line;
    std::ostringstream complaints;
    growWholeString(line, 1, pageName, complaints);
    lastRefusal = complaints.str();
    if (!lastRefusal.empty()) {
        return pressOutcome::refused;
    }
    if (line == now.line) {
        return pressOutcome::unchanged;
    }
    plantRecipe recipe = now.recipe;
    addGrowth(recipe, 1);
    pushStep(programStep{now.source, std::move(recipe), std::move(line)});
    return pressOutcome::grown;
}

bool webSession::undo() {
    if (!history.canUndo()) {
        return false;
    }
    history.undo();
    // Undo counts up too, so a version number is never reused: a preview made at version 5 cannot
    // match after an undo and a redo, which give 7.
    ++textVersion;
    stale = true;
    lastRefusal.clear();
    return true;
}

bool webSession::redo() {
    if (!history.canRedo()) {
        return false;
    }
    history.redo();
    ++textVersion;
    stale = true;
    lastRefusal.clear();
    return true;
}

namespace {

// A bound on what any rewrite of `line` can write: each symbol becomes at
// most the longest rule value. Zero when the rules are too many to look at.
std::size_t longestRewrite(std::string_view line) {
    constexpr int mostRulesLookedAt = 64;
    const int rules = ruleCount(line);
    if (rules > mostRulesLookedAt) {
        return 0;
    }
    std::size_t longest = 1;
    for (int rule = 0; rule < rules; ++rule) {
        longest = std::max(longest, ruleValue(line, rule).size());
    }
    return line.size() > std::numeric_limits<std::size_t>::max() / longest ? 0
                                                                           : line.size() * longest;
}

} // namespace

clickPreview webSession::previewClick() {
    const std::size_t at = selection();
    if (previewVersion == textVersion && preview.selection == at) {
        return preview;
    }
    preview = clickPreview{};
    preview.selection = at;
    previewText.reset();
    if (at != 0) {
        const std::size_t bound = longestRewrite(text());
        if (text().size() > previewTextLimit || bound == 0 || bound > keptPreviewLimit) {
            preview.skipped = true;
        } else {
            try {
                std::string grown = rewriteBranch(text(), at);
                preview.symbols = grown.size();
                previewText = std::move(grown);
            } catch (const std::bad_alloc&) {
                preview.refused = true;
            }
        }
    }
    previewVersion = textVersion;
    return preview;
}
