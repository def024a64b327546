/*
 * Finds the first braces and derives every other position from them.
 */
#include "diagnostics/program_layout.h"

programLayout layOut(std::string_view text) {
    programLayout layout;
    layout.open = text.find('{');
    layout.close = text.find('}');
    if (layout.hasBlock()) {
        layout.rulesFrom = layout.open + 1;
        layout.rulesTo = layout.close;
        layout.stringStart = layout.close + 1;
        layout.drawn = text.substr(layout.stringStart);
    } else if (layout.open == nowhere) {
        // Only a text without "{" gets here: "a:b;c" gives rules [0, 4), while an unclosed "{"
        // leaves [0, 0).
        const std::size_t lastSemicolon = text.rfind(';');
        if (lastSemicolon != nowhere) {
            layout.rulesTo = lastSemicolon + 1;
        }
    }
    return layout;
}
