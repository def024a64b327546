// Everything one page shows: the program text with its undo history, the
// pointer, the frame picture and what the status line tells.
//
//   webSession session;                   // may throw std::bad_alloc
//   session.open(fileBytes);              // a new step; lines joined
//   session.movePointer(x, y);
//   session.press();                      // as a press in the window
//   const std::uint8_t* picture = session.picture();   // 512 x 512 indices
//
// A rewrite past the limit keeps the text and leaves its one-line complaint
// in refusal(). Out of memory anywhere else throws std::bad_alloc and leaves
// the session as it was before the call.
#pragma once

#include "viewer/viewer.h"
#include "web/program_history.h"
#include "web/share_fragment.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class pressOutcome { nothingSelected, unchanged, grown, refused };

using growthProgress = std::function<void(std::uint64_t grown, std::uint64_t asked)>;

// What a click at the selection would make of the text.
struct clickPreview {
    std::size_t selection = 0;
    bool refused = false;
    // Not worked out: the rewrite would take too long or hold too much.
    bool skipped = false;
    std::size_t symbols = 0;
};

class webSession {
  public:
    static constexpr std::size_t defaultHistoryBudget = std::size_t{256} << 20;

    explicit webSession(std::size_t budget = defaultHistoryBudget);

    // Opens file bytes as a new step, with nothing grown or clicked.
    void open(std::string_view fileBytes);
    // Opens the source, grows it and clicks as the recipe says, in its
    // order, as one step. `progress` hears after each generation grown how
    // many have been and how many the recipe asks for in all (at most
    // UINT64_MAX); growth that repeats skips the rest unheard.
    void openPlant(std::string_view source, const plantRecipe& recipe,
                   const growthProgress& progress = {});

    void movePointer(int x, int y);
    // Rewrites at the selection of the picture under the pointer, drawing it
    // first when it is not up to date. A change is a new step.
    pressOutcome press();

    // One generation of the whole string, as sprout-render's --grow 1, as a
    // new step.
    pressOutcome growAll();

    bool undo();
    bool redo();
    bool canUndo() const { return history.canUndo(); }
    bool canRedo() const { return history.canRedo(); }

    // Draws only when something changed since the last picture.
    const std::uint8_t* picture();
    bool pictureStale() const { return stale; }
    // The selection a frame with the pointer at (x, y) would pick, found
    // without drawing one and without moving the pointer.
    std::size_t selectionAt(int x, int y) const;
    // The picture without the pointer circle and the highlight, as a saved
    // picture has it; the next picture() draws the frame again.
    const std::uint8_t* pictureWithoutPointer();
    std::size_t selection();

    // Exact, by the rewrite itself, where that is cheap: a text of at most
    // previewTextLimit symbols (a few milliseconds' rewrite) whose rewrite
    // cannot exceed keptPreviewLimit bytes. Remembered until the text or the
    // selection changes, and a press at the same selection then reuses it.
    clickPreview previewClick();

    const std::string& text() const { return history.current().line; }
    const std::string& source() const { return *history.current().source; }
    const programStep& step() const { return history.current(); }
    std::optional<canvasSpot> pointer() const;
    const std::string& refusal() const { return lastRefusal; }
    std::size_t historyBytes() const { return history.bytesHeld(); }
    std::size_t historyDropped() const { return history.droppedCount(); }

  private:
    void pushStep(programStep step);
    // The text a press gives, as a new step unless it is the text as it is.
    pressOutcome pushClick(std::string line);

    std::size_t historyBudget;
    programHistory history;
    // The empty text the session starts with, before anything was opened: the
    // first open replaces it, so that undo never goes back to nothing.
    bool startingStep = true;
    offscreenFrame frame;
    bool pointerSeen = false;
    int pointerX = 0;
    int pointerY = 0;
    bool stale = true;
    std::size_t shownSelection = 0;
    std::uint64_t textVersion = 0;
    std::optional<std::uint64_t> previewVersion;
    clickPreview preview;
    // What the previewed click gives, kept for the press that follows.
    std::optional<std::string> previewText;
    static constexpr std::size_t previewTextLimit = std::size_t{2} << 20;
    static constexpr std::size_t keptPreviewLimit = std::size_t{64} << 20;
    std::string lastRefusal;
};
