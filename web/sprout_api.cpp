/*
 * Wraps one webSession in an opaque handle behind plain C functions, so that a page can drive it
 * with numbers and pointers. Bytes come in through a buffer that sprout_input sizes; the open
 * calls then read it as a program, a fragment, or a source followed by its recipe. Opening,
 * pressing, drawing and building texts run inside guarded, which turns std::bad_alloc into a
 * message and the function's own failure value. Texts built for the caller share one answer
 * string, so each replaces the one before.
 */
#include "web/sprout_api.h"

#include "diagnostics/diagnostics.h"
#include "viewer/viewer.h"
#include "web/web_session.h"

#include <array>
#include <cassert>
#include <chrono>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The worker hears how far a long growth has come while the call runs.
// clang-format off
EM_JS(void, sprout_tell_growth, (double grown, double asked), {
    if (globalThis.sproutGrowth) globalThis.sproutGrowth(grown, asked);
});
// clang-format on
#endif

namespace {

std::array<unsigned char, 3 * 256> paletteBytes() {
    std::array<unsigned char, 3 * 256> colours{};
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop. Index 5 fills bytes 15, 16 and 17.
    for (int i = 0; i < 256; ++i) {
        const paletteColour c = windowPaletteColour(static_cast<std::uint8_t>(i));
        colours[3 * i] = c.red;
        colours[3 * i + 1] = c.green;
        colours[3 * i + 2] = c.blue;
    }
    return colours;
}

} // namespace

struct sprout_session {
    webSession session;
    std::string input;
    std::string message;
    std::string answer;
    // Holds the recipe from the fragment that named an example until sprout_open_example brings
    // the example's bytes.
    std::optional<sharedPlant> namedExample;
    std::array<unsigned char, 3 * 256> palette = paletteBytes();
    // Kept across openings, so the limit on reports holds for the session and not for each call.
    std::chrono::steady_clock::time_point growthTold{};
};

namespace {

// The worker's sproutGrowth(grown, asked) hears how far a long growth has
// come while the call runs, at most ten times a second.
growthProgress growthTeller(sprout_session* s) {
    return [s](std::uint64_t grown, std::uint64_t asked) {
        const auto now = std::chrono::steady_clock::now();
        // Early reports are dropped, not queued: after one at 0 ms, those at 40 and 90 ms are lost
        // and one at 120 ms passes. The last can be lost too, so the listener may never hear grown
        // equal asked.
        if (now - s->growthTold < std::chrono::milliseconds(100)) {
            return;
        }
        s->growthTold = now;
#ifdef __EMSCRIPTEN__
        sprout_tell_growth(static_cast<double>(grown), static_cast<double>(asked));
#else
        (void)grown;
        (void)asked;
#endif
    };
}

const char* const outOfMemory = "sprout: out of memory: nothing changed";

// Every entry point that can run out of memory: `work`'s answer, or `failed`
// with the message said.
template <typename Work>
std::invoke_result_t<Work&> guarded(sprout_session* s, std::invoke_result_t<Work&> failed,
                                    Work work) {
    // `failed` takes no part in template deduction, so 0 or nullptr converts to whatever `work`
    // returns. Other exceptions are not caught, so `work` has to check its ranges first.
    try {
        return work();
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return failed;
    }
}

// Has to sort bytes into plain and escaped just as writeShareFragment does, or the two lengths
// differ. With an empty recipe "a+b" counts 5 for "text=", then 1, 3 and 1: 10, the size of
// "text=a%2Bb".
std::size_t sharedLength(std::string_view source, const plantRecipe& recipe) {
    // The text part costs one or three characters a byte; the rest is short.
    std::size_t length = writeShareFragment("", recipe).size();
    assert(length >= 5);
    for (char c : source) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        length += plain ? 1 : 3;
    }
    return length;
}

// What a press or a growth of the whole string tells the page: 0 nothing
// changed, 1 the text grew, 2 refused (the message says why).
int outcomeCode(sprout_session* s, pressOutcome outcome) {
    s->message = s->session.refusal();
    switch (outcome) {
    case pressOutcome::grown:
        return 1;
    case pressOutcome::refused:
        return 2;
    // Both nothingSelected and unchanged end here; 3 stays free for the callers to pass to guarded
    // as their out-of-memory value.
    default:
        return 0;
    }
}

} // namespace

extern "C" {

const unsigned char* sprout_palette(const sprout_session* s) {
    return s->palette.data();
}

sprout_session* sprout_new(void) {
    // guarded needs a session to hold its message, so creation catches for itself and can only
    // answer null.
    try {
        return new sprout_session();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void sprout_delete(sprout_session* s) {
    delete s;
}

char* sprout_input(sprout_session* s, size_t size) {
    try {
        s->input.assign(size, '\0');
        return s->input.data();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int sprout_open(sprout_session* s, size_t size) {
    return guarded(s, 0, [&] {
        // A size beyond the buffer is cut to what the buffer holds.
        s->session.open(std::string_view(s->input).substr(0, size));
        s->message = s->session.refusal();
        return 1;
    });
}

int sprout_open_plant(sprout_session* s, size_t sourceSize, size_t size) {
    return guarded(s, 0, [&] {
        const std::string_view input(s->input);
        sharedPlant plant;
        std::string problem;
        // The order matters: the size tests keep the subtraction from wrapping and substr from
        // throwing std::out_of_range. Source "abc" followed by "text=&grow=2" has sourceSize 3 and
        // size 15.
        if (sourceSize > size || size > input.size() ||
            !readShareFragment(input.substr(sourceSize, size - sourceSize), plant, problem)) {
            s->message = "cannot open the plant again: " + problem;
            return 0;
        }
        s->session.openPlant(input.substr(0, sourceSize), plant.recipe, growthTeller(s));
        // A growth or click refused on the way does not fail the call: the step is made and 1
        // returned, with the complaint as the message.
        s->message = s->session.refusal();
        return 1;
    });
}

int sprout_open_fragment(sprout_session* s, size_t size) {
    return guarded(s, 0, [&] {
        sharedPlant plant;
        std::string problem;
        if (!readShareFragment(std::string_view(s->input).substr(0, size), plant, problem)) {
            s->message = "cannot open the link: " + problem;
            return 0;
        }
        if (plant.example) {
            s->message = *plant.example;
            // Moved only after the name has been copied out; the session's text stays as it is
            // until the example's bytes arrive.
            s->namedExample = std::move(plant);
            return 2;
        }
        // The text is present here, since reading fails on a fragment with neither text nor
        // example.
        s->session.openPlant(*plant.text, plant.recipe, growthTeller(s));
        s->message = s->session.refusal();
        return 1;
    });
}

int sprout_open_example(sprout_session* s, size_t size) {
    if (!s->namedExample) {
        return 0;
    }
    return guarded(s, 0, [&] {
        const sharedPlant& plant = *s->namedExample;
        s->session.openPlant(std::string_view(s->input).substr(0, size), plant.recipe,
                             growthTeller(s));
        s->message = s->session.refusal();
        // Comes last because `plant` refers into namedExample. If memory runs out before this, the
        // recipe stays for another try.
        s->namedExample.reset();
        return 1;
    });
}

void sprout_move(sprout_session* s, int x, int y) {
    s->session.movePointer(x, y);
}

int sprout_press(sprout_session* s) {
    return guarded(s, 3, [&] { return outcomeCode(s, s->session.press()); });
}

int sprout_grow_all(sprout_session* s) {
    return guarded(s, 3, [&] { return outcomeCode(s, s->session.growAll()); });
}

int sprout_undo(sprout_session* s) {
    s->message.clear();
    return s->session.undo() ? 1 : 0;
}

int sprout_redo(sprout_session* s) {
    s->message.clear();
    return s->session.redo() ? 1 : 0;
}

int sprout_can_undo(const sprout_session* s) {
    return s->session.canUndo() ? 1 : 0;
}
int sprout_can_redo(const sprout_session* s) {
    return s->session.canRedo() ? 1 : 0;
}
int sprout_stale(const sprout_session* s) {
    return s->session.pictureStale() ? 1 : 0;
}

const unsigned char* sprout_picture(sprout_session* s) {
    return guarded(s, nullptr, [&] { return s->session.picture(); });
}

const unsigned char* sprout_picture_without_pointer(sprout_session* s) {
    return guarded(s, nullptr, [&] { return s->session.pictureWithoutPointer(); });
}

double sprout_selection(sprout_session* s) {
    // Draws first when the picture is stale. 0 also stands for out of memory.
    return guarded(s, 0, [&] { return static_cast<double>(s->session.selection()); });
}

double sprout_selection_at(sprout_session* s, int x, int y) {
    return guarded(s, 0, [&] { return static_cast<double>(s->session.selectionAt(x, y)); });
}

double sprout_click_symbols(sprout_session* s) {
    // The return type is spelled out because the branches return both int and double, which
    // deduction rejects.
    return guarded(s, -1, [&]() -> double {
        const clickPreview preview = s->session.previewClick();
        if (preview.selection == 0) {
            return -1;
        }
        // A skipped preview leaves symbols at 0, which would otherwise pass for a real count.
        if (preview.skipped) {
            return -3;
        }
        return preview.refused ? -2 : static_cast<double>(preview.symbols);
    });
}

const char* sprout_text(const sprout_session* s) {
    return s->session.text().data();
}
double sprout_text_size(const sprout_session* s) {
    return static_cast<double>(s->session.text().size());
}
const char* sprout_source(const sprout_session* s) {
    return s->session.source().data();
}
double sprout_source_size(const sprout_session* s) {
    return static_cast<double>(s->session.source().size());
}
double sprout_history_bytes(const sprout_session* s) {
    return static_cast<double>(s->session.historyBytes());
}

double sprout_history_dropped(const sprout_session* s) {
    return static_cast<double>(s->session.historyDropped());
}

int sprout_step_grown(const sprout_session* s) {
    const programStep& step = s->session.step();
    // Goes by the recipe, not the text: a plant opened with a recipe that changed nothing still
    // gives 1.
    return step.recipe.empty() ? 0 : 1;
}

const char* sprout_saved_file(sprout_session* s) {
    return guarded(s, nullptr, [&] {
        s->answer = fileOfText(s->session.text());
        return s->answer.data();
    });
}

double sprout_saved_file_size(const sprout_session* s) {
    // Measures whatever answer holds, so it fits only after a successful sprout_saved_file; after
    // sprout_share it would be the fragment's length.
    return static_cast<double>(s->answer.size());
}

const char* sprout_message(const sprout_session* s) {
    return s->message.c_str();
}

const char* sprout_share(sprout_session* s) {
    return guarded(s, nullptr, [&] {
        const programStep& step = s->session.step();
        // Carries the source and the recipe, not the grown text, so opening the link replays the
        // growth.
        s->answer = writeShareFragment(*step.source, step.recipe);
        return s->answer.c_str();
    });
}

double sprout_share_size(const sprout_session* s) {
    const programStep& step = s->session.step();
    return static_cast<double>(sharedLength(*step.source, step.recipe));
}

const char* sprout_recipe(sprout_session* s) {
    return guarded(s, nullptr, [&] {
        const programStep& step = s->session.step();
        s->answer = writeShareFragment("", step.recipe);
        return s->answer.c_str();
    });
}

const char* sprout_command(sprout_session* s, const char* programFile, const char* pictureFile) {
    return guarded(s, nullptr, [&] {
        const programStep& step = s->session.step();
        // Both file names must be non-null and zero-terminated, as they become string views. The
        // pointer is empty until the first sprout_move.
        s->answer = renderCommandLine(programFile, pictureFile, step.recipe, s->session.pointer());
        return s->answer.c_str();
    });
}

const char* sprout_check(sprout_session* s) {
    return guarded(s, nullptr, [&] {
        std::string lines;
        for (const programDiagnostic& d : diagnoseProgram(s->session.source())) {
            lines += std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message;
            lines += '\n';
        }
        // Moved in only once complete, so running out of memory midway leaves the earlier answer
        // whole.
        s->answer = std::move(lines);
        return s->answer.c_str();
    });
}
}
