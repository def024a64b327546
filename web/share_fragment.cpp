/*
 * Turns a plant's source and recipe into a link fragment and back, and writes the same recipe as a
 * command line. Reading splits the fragment at each & and hands the parts, from left to right, to
 * one function that fills the plant, so the order of grow and clicks parts becomes the order of
 * the recipe. The first bad part ends the reading with a message, and what was read before it
 * stays in the plant.
 */
#include "web/share_fragment.h"

#include <cstddef>

namespace {

// The viewer takes pointer positions from unsigned 16-bit event fields.
constexpr std::uint64_t largestCoordinate = 65535;

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Browsers leave some bytes of a typed fragment as they are; those stand for
// themselves.
bool decodeBytes(std::string_view coded, std::string& bytes) {
    bytes.clear();
    bytes.reserve(coded.size());
    for (std::size_t at = 0; at < coded.size(); ++at) {
        if (coded[at] != '%') {
            bytes += coded[at];
            continue;
        }
        // Both digits must lie inside the text, so "%4" at the end is refused, while "%41" gives 4
        // * 16 + 1 = 65, the letter A.
        const int high = at + 2 < coded.size() ? hexValue(coded[at + 1]) : -1;
        const int low = at + 2 < coded.size() ? hexValue(coded[at + 2]) : -1;
        if (high < 0 || low < 0) {
            return false;
        }
        bytes += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return true;
}

// Takes decimal digits only, with no sign or space, and refuses an empty string. `largest` must be
// at least 9, or the subtraction below would wrap.
bool readNumber(std::string_view digits, std::uint64_t largest, std::uint64_t& number) {
    if (digits.empty()) {
        return false;
    }
    number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the number can't overflow. With a largest of 65535 and
        // 6553 read so far, a 5 passes since 65530 / 10 is 6553, but a 6 fails since 65529 / 10 is
        // 6552.
        if (number > (largest - digit) / 10) {
            return false;
        }
        number = number * 10 + digit;
    }
    return true;
}

bool readSpot(std::string_view pair, canvasSpot& spot) {
    // Only the first comma splits the pair: in "1,2,3" the second number would be "2,3", which
    // readNumber refuses.
    const std::size_t comma = pair.find(',');
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    if (comma == std::string_view::npos ||
        !readNumber(pair.substr(0, comma), largestCoordinate, x) ||
        !readNumber(pair.substr(comma + 1), largestCoordinate, y)) {
        return false;
    }
    spot = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}

// An empty list is fine and so is one semicolon at the end, but an empty pair between two
// semicolons is refused. Clicks before a bad pair are already in the recipe by then.
bool readClicks(std::string_view list, plantRecipe& recipe) {
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        canvasSpot spot{};
        if (!readSpot(list.substr(0, semicolon), spot)) {
            return false;
        }
        addClick(recipe, spot);
        list =
            semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
    }
    return true;
}

bool safeExampleName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // These two are unreserved in a link but not allowed in a name, so a name can't hold "..".
        if (!unreserved(byte) || c == '.' || c == '~') {
            return false;
        }
    }
    return true;
}

bool readPart(std::string_view part, sharedPlant& plant, std::string& problem) {
    const std::size_t equals = part.find('=');
    // Without an equals sign the whole part is the key and the value is empty, so a bare "text"
    // means an empty text. Further equals signs stay in the value.
    const std::string_view key = part.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
    if (key == "text") {
        std::string bytes;
        if (!decodeBytes(value, bytes)) {
            problem = "the text has a % not followed by two hex digits";
            return false;
        }
        // A repeated text or example replaces the earlier one, whereas repeated grow and clicks
        // parts add to the recipe.
        plant.text = std::move(bytes);
    } else if (key == "example") {
        if (!safeExampleName(value)) {
            problem = "an example is named by letters, digits, - and _ only";
            return false;
        }
        plant.example = std::string(value);
    } else if (key == "grow") {
        std::uint64_t grow = 0;
        if (!readNumber(value, UINT64_MAX, grow)) {
            problem = "grow wants a whole number of generations";
            return false;
        }
        addGrowth(plant.recipe, grow);
    } else if (key == "clicks") {
        if (!readClicks(value, plant.recipe)) {
            problem = "clicks want X,Y pairs from 0 to 65535, joined by ;";
            return false;
        }
    } else {
        problem = "unknown part \"" + std::string(key) + "\"";
        return false;
    }
    return true;
}

void writeSpots(std::string& out, const std::vector<canvasSpot>& clicks, const char* between) {
    for (std::size_t at = 0; at < clicks.size(); ++at) {
        if (at > 0) {
            out += between;
        }
        out += std::to_string(clicks[at].x) + "," + std::to_string(clicks[at].y);
    }
}

} // namespace

bool readShareFragment(std::string_view fragment, sharedPlant& plant, std::string& problem) {
    plant = sharedPlant{};
    if (!fragment.empty() && fragment.front() == '#') {
        fragment.remove_prefix(1);
    }
    while (!fragment.empty()) {
        const std::size_t amp = fragment.find('&');
        if (!readPart(fragment.substr(0, amp), plant, problem)) {
            return false;
        }
        // One & at the end leaves nothing to read and is accepted, but two in a row give an empty
        // part, which is refused as unknown.
        fragment = amp == std::string_view::npos ? std::string_view() : fragment.substr(amp + 1);
    }
    // Equal means both or neither were given. An empty text still counts as given.
    if (plant.text.has_value() == plant.example.has_value()) {
        problem = "the link wants either text= or example=";
        return false;
    }
    return true;
}

std::string writeShareFragment(std::string_view source, const plantRecipe& recipe) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "text=";
    // Room for the worst case, where each byte becomes three characters.
    out.reserve(out.size() + source.size() * 3);
    for (char c : source) {
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            out += c;
        } else {
            // A line feed, byte 10, becomes %0A. The separators & and = are coded too, so the
            // source can't end its own part.
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    for (const growthRound& round : recipe) {
        // Growth goes before the clicks, as within a round. A zero is left out because reading it
        // back would add nothing.
        if (round.grow != 0) {
            out += "&grow=" + std::to_string(round.grow);
        }
        if (!round.clicks.empty()) {
            out += "&clicks=";
            writeSpots(out, round.clicks, ";");
        }
    }
    return out;
}

std::string renderCommandLine(std::string_view programFile, std::string_view pictureFile,
                              const plantRecipe& recipe, const std::optional<canvasSpot>& pointer) {
    std::string out = "sprout-render ";
    out += programFile;
    out += ' ';
    out += pictureFile;
    for (const growthRound& round : recipe) {
        if (round.grow != 0) {
            out += " --grow " + std::to_string(round.grow);
        }
        // Each click gets its own option, unlike in the link, where a round's clicks share one
        // part.
        for (const canvasSpot& spot : round.clicks) {
            out += " --click " + std::to_string(spot.x) + "," + std::to_string(spot.y);
        }
    }
    if (pointer) {
        out += " --pointer " + std::to_string(pointer->x) + "," + std::to_string(pointer->y);
    }
    return out;
}

std::string fileOfText(std::string_view line) {
    std::string file(line);
    // A line feed after a final carriage return would make that return part of the line end, and
    // reading the file would lose it. Without one it stays in the text.
    if (file.empty() || file.back() != '\r') {
        file += '\n';
    }
    return file;
}
