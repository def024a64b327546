#include "diagnostics/program_layout.h"

namespace {

// Splits [from, to) at every ";"; the stretch after the last one counts only
// when it is not empty. Stops after the first stretch that the lookups misread,
// since nothing behind it is read as written.
std::vector<writtenRule> splitRules(std::string_view text, std::size_t from, std::size_t to) {
    std::vector<writtenRule> rules;
    while (from < to) {
        const std::size_t semicolon = text.substr(0, to).find(';', from);
        const bool closed = semicolon != nowhere;
        const std::size_t end = closed ? semicolon : to;
        const std::string_view piece = text.substr(from, end - from);
        const std::size_t colon = piece.find(':');
        rules.push_back({from, piece, colon, closed});
        if (piece.empty() || !closed || colon == nowhere) {
            break;
        }
        from = end + 1;
    }
    return rules;
}

} // namespace

programLayout layOut(std::string_view text) {
    programLayout layout;
    layout.open = text.find('{');
    layout.close = text.find('}');
    if (layout.hasBlock()) {
        layout.rules = splitRules(text, layout.open + 1, layout.close);
        layout.stringStart = layout.close + 1;
        layout.drawn = text.substr(layout.stringStart);
    } else if (layout.open == nowhere) {
        const std::size_t lastSemicolon = text.rfind(';');
        if (lastSemicolon != nowhere) {
            layout.rules = splitRules(text, 0, lastSemicolon + 1);
        }
    }
    return layout;
}
