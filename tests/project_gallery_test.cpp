// scripts/gallery run on a copy of the tree with the sprout-render of this
// build: it must give back the gallery page and the pictures that are
// committed, so the gallery and the README's first animation stay those of
// the examples.
#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/png_reading.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST(ProjectGallery, RegeneratedFromTheExamplesItIsWhatTheTreeHolds) {
    const fs::path source = SPROUT_SOURCE_DIR;
    temporaryDirectory directory;
    const fs::path copy = directory.path();
    fs::create_directories(copy / "scripts");
    fs::create_directories(copy / "docs");
    fs::copy_file(source / "scripts/gallery", copy / "scripts/gallery");
    fs::copy(source / "examples", copy / "examples");
    // A stale picture of an example that is gone must not survive.
    fs::create_directories(copy / "docs/gallery");
    std::ofstream(copy / "docs/gallery/gone-1.png") << "stale";

    const processResult made = runProcess({(copy / "scripts/gallery").string(), SPROUT_BINARY_DIR},
                                          {}, std::chrono::seconds(120));
    ASSERT_EQ(made.status, 0) << made.err;

    EXPECT_TRUE(contentsOf(copy / "docs/gallery.md") == contentsOf(source / "docs/gallery.md"))
        << "docs/gallery.md is not what scripts/gallery writes: run it";
    const fs::path committed = source / "docs/gallery";
    ASSERT_EQ(namesIn(copy / "docs/gallery"), namesIn(committed));
    for (const std::string& name : namesIn(committed)) {
        SCOPED_TRACE(name);
        if (fs::path(name).extension() == ".png") {
            // Compared by their palette indices: another zlib may pack them
            // differently.
            EXPECT_TRUE(readIndexedPng((copy / "docs/gallery" / name).string()).picture ==
                        readIndexedPng((committed / name).string()).picture);
        } else {
            EXPECT_TRUE(contentsOf(copy / "docs/gallery" / name) == contentsOf(committed / name));
        }
    }
    EXPECT_EQ(namesIn(committed).count("sprouting-plant.gif"), 1u);
    EXPECT_NE(contentsOf(source / "README.md").find("(docs/gallery/sprouting-plant.gif)"),
              std::string::npos);
}

} // namespace
