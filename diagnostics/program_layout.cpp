#include "diagnostics/program_layout.h"

// The stretch after the last ";" counts only when it is not empty.
bool ruleReader::next(writtenRule& rule) {
    if (next_ >= text_.size()) {
        return false;
    }
    const std::size_t semicolon = text_.find(';', next_);
    const bool closed = semicolon != nowhere;
    const std::size_t end = closed ? semicolon : text_.size();
    const std::string_view piece = text_.substr(next_, end - next_);
    rule = {next_, piece, piece.find(':'), closed};
    // Nothing behind a misread rule is read as written.
    next_ = rule.readable() ? end + 1 : text_.size();
    return true;
}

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
        const std::size_t lastSemicolon = text.rfind(';');
        if (lastSemicolon != nowhere) {
            layout.rulesTo = lastSemicolon + 1;
        }
    }
    return layout;
}
