/*
 * Wraps one webSession in plain C functions. Bytes come in through the input buffer, which
 * sprout_input() sizes and the open calls then read; results go out as numbers or as pointers to
 * memory the session holds. Calls that may allocate catch std::bad_alloc and return their failure
 * value, so that the exception does not cross into the C caller. An example takes two calls:
 * sprout_open_fragment() stores the plant that names it, and sprout_open_example() opens it once
 * the page has put the example's bytes in input.
 */
#include "web/sprout_api.h"

#include "diagnostics/diagnostics.h"
#include "web/web_session.h"

#include <new>
#include <optional>
#include <string>

// A call that refills one of these strings ends the pointers given out to it before. The saved
// file, share link, command line and check result all use answer, each replacing the last.
struct sprout_session {
    webSession session;
    std::string input;
    std::string message;
    std::string answer;
    std::optional<sharedPlant> namedExample;
};

namespace {

const char* const outOfMemory = "sprout: out of memory: nothing changed";

} // namespace

extern "C" {

sprout_session* sprout_new(void) {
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
        // Overwrites the old input with zeros and may move the buffer, so the page must ask for
        // the pointer again before each fill.
        s->input.assign(size, '\0');
        return s->input.data();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int sprout_open(sprout_session* s, size_t size) {
    try {
        // substr() cuts a size beyond the buffer down to what is there.
        s->session.open(std::string_view(s->input).substr(0, size));
        s->message = s->session.refusal();
        return 1;
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return 0;
    }
}

int sprout_open_fragment(sprout_session* s, size_t size) {
    try {
        sharedPlant plant;
        std::string problem;
        if (!readShareFragment(std::string_view(s->input).substr(0, size), plant, problem)) {
            s->message = "cannot open the link: " + problem;
            return 0;
        }
        if (plant.example) {
            s->message = *plant.example;
            s->namedExample = std::move(plant);
            return 2;
        }
        s->session.openPlant(*plant.text, plant.grow, plant.clicks);
        s->message = s->session.refusal();
        return 1;
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return 0;
    }
}

int sprout_open_example(sprout_session* s, size_t size) {
    if (!s->namedExample) {
        return 0;
    }
    try {
        // plant refers into namedExample, so the reset must wait until the opening is done. If
        // memory runs out first, the example stays named and the call can be repeated.
        const sharedPlant& plant = *s->namedExample;
        s->session.openPlant(std::string_view(s->input).substr(0, size), plant.grow, plant.clicks);
        s->message = s->session.refusal();
        s->namedExample.reset();
        return 1;
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return 0;
    }
}

void sprout_move(sprout_session* s, int x, int y) {
    s->session.movePointer(x, y);
}

int sprout_press(sprout_session* s) {
    try {
        const pressOutcome outcome = s->session.press();
        s->message = s->session.refusal();
        switch (outcome) {
        case pressOutcome::grown:
            return 1;
        case pressOutcome::refused:
            return 2;
        default:
            return 0;
        }
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return 3;
    }
}

int sprout_undo(sprout_session* s) {
    // Cleared even when there is nothing to undo, so an old complaint does not outlive the call.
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
    try {
        return s->session.picture();
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return nullptr;
    }
}

double sprout_selection(sprout_session* s) {
    try {
        return static_cast<double>(s->session.selection());
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return 0;
    }
}

double sprout_click_symbols(sprout_session* s) {
    try {
        const clickPreview preview = s->session.previewClick();
        if (preview.selection == 0) {
            return -1;
        }
        return preview.refused ? -2 : static_cast<double>(preview.symbols);
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return -1;
    }
}

// Read it together with sprout_text_size(): a zero byte inside the text would end a C string
// early.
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

int sprout_step_grown(const sprout_session* s) {
    const programStep& step = s->session.step();
    // Judged by the recipe and not by the text, so a step whose growth left the text as it was
    // still answers 1.
    return step.grow != 0 || !step.clicks.empty() ? 1 : 0;
}

const char* sprout_saved_file(sprout_session* s) {
    try {
        s->answer = fileOfText(s->session.text());
        return s->answer.data();
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return nullptr;
    }
}

double sprout_saved_file_size(const sprout_session* s) {
    // Measures answer as it stands now, so ask right after sprout_saved_file(), before a share,
    // command or check call replaces it.
    return static_cast<double>(s->answer.size());
}

const char* sprout_message(const sprout_session* s) {
    return s->message.c_str();
}

const char* sprout_share(sprout_session* s) {
    try {
        const programStep& step = s->session.step();
        // Sends the original source with its grow count and clicks, not the grown text, so growth
        // costs the link one number and each click one pair.
        s->answer = writeShareFragment(*step.source, step.grow, step.clicks);
        return s->answer.c_str();
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return nullptr;
    }
}

// Both names must be zero-terminated and not null, since each is turned into a string view by its
// length.
const char* sprout_command(sprout_session* s, const char* programFile, const char* pictureFile) {
    try {
        const programStep& step = s->session.step();
        s->answer = renderCommandLine(programFile, pictureFile, step.grow, step.clicks,
                                      s->session.pointer());
        return s->answer.c_str();
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return nullptr;
    }
}

const char* sprout_check(sprout_session* s) {
    try {
        // Built apart and moved in at the end, so that running out of memory midway leaves the
        // previous answer whole.
        std::string lines;
        for (const programDiagnostic& d : diagnoseProgram(s->session.source())) {
            lines += std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message;
            lines += '\n';
        }
        s->answer = std::move(lines);
        return s->answer.c_str();
    } catch (const std::bad_alloc&) {
        s->message = outOfMemory;
        return nullptr;
    }
}
}
