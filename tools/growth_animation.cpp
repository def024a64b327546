/*
 * Turns a growing program text into GIF frames by drawing it on one offscreen frame after each
 * step and handing that surface to animatedGif. The text in `line` is changed in place, so each
 * round continues from the last.
 */
#include "tools/growth_animation.h"

#include "tools/animated_gif.h"
#include "viewer/viewer.h"

#include <algorithm>
#include <cctype>
#include <ostream>

bool namesAnimation(const std::string& path) {
    const std::string suffix = ".gif";
    // Keeps path.end() - suffix.size() from pointing before the start of a short path.
    if (path.size() < suffix.size()) {
        return false;
    }
    return std::equal(
        suffix.begin(), suffix.end(), path.end() - suffix.size(),
        [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

bool writeGrowthAnimation(std::string& line, const renderOptions& options, std::ostream& complaints,
                          std::string& reason) {
    animatedGif gif(options.pictureFile, options.delayMilliseconds);
    offscreenFrame frame;
    const int side = offscreenFrame::size * options.scale;
    if (!gif.open(side, side, reason)) {
        return false;
    }
    bool written = true;
    // After one failure `written` stays false, so later frames are skipped and `reason` keeps the
    // first cause, while the growth itself runs on.
    const auto addFrame = [&] {
        written = written && gif.addFrame(*frame.surface(), options.scale, reason);
    };
    frame.drawWithoutPointer(line);
    addFrame();
    for (const growthRound& round : options.rounds) {
        growWholeString(line, round.grow, "sprout-render", complaints,
                        [&](const std::string& grown) {
                            frame.drawWithoutPointer(grown);
                            addFrame();
                        });
        for (const canvasSpot& spot : round.clicks) {
            clickAt(line, spot.x, spot.y, frame, "sprout-render", complaints);
            frame.drawWithPointer(line, spot.x, spot.y);
            addFrame();
        }
    }
    if (options.pointer) {
        frame.drawWithPointer(line, options.pointer->x, options.pointer->y);
        addFrame();
    }
    // After a failed frame finish() is not called, which leaves the file unpublished.
    return written && gif.finish(reason);
}
