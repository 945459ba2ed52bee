// Pictures of the editor's own screen, taken by tebra-script.
#include <gtest/gtest.h>

#include "tests/goldenpicture.h"
#include "tests/script/session.h"

namespace {

// The blank button and the Undo button of the status row, framed in green
// on the graphics plane around their text.
TEST(ShotSession, StatusRowFramesOfTheFirstScreen) {
    Session session;
    EXPECT_EQ(session.play("shot first.png\n"), 3) << session.err;
    std::optional<RgbPicture> first = readpng(session.folder.path("first.png"));
    ASSERT_TRUE(first) << session.err;
    EXPECT_TRUE(matchesgolden(crop(*first, 440, 360, 112, 32), TEBRA_TEST_DATA, "status-frames.png"));
}

}  // namespace
