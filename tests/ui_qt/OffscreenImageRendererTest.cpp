/*
 * Records a vector picture, renders it offscreen and reads single pixels back, checking that y-up
 * drawing lands in bitmap rows that run top down.
 */
#include "ui/qt/OffscreenImageRenderer.h"

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

TEST(OffscreenImageRenderer, DrawsAPictureRightSideUpIntoABitmap) {
    lumo::testing::qtTestApp();
    RecordingCanvas recording;
    recording.fillRect(Rect(0, 0, 16, 8), Color{1, 0, 0, 1});  // the bottom half, in y-up coordinates
    auto image = Image::fromPicture(recording.picture(), {16, 16});

    std::shared_ptr<const Bitmap> bitmap = renderImageToBitmap(*image, 16, 16);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width(), 16);
    // Row 12 falls in the filled rows 8 to 15; row 3 must stay transparent.
    const std::uint8_t* bottom = bitmap->pixel(8, 12);  // rows count from the top
    const std::uint8_t* top = bitmap->pixel(8, 3);
    EXPECT_EQ(bottom[0], 255);
    EXPECT_EQ(bottom[3], 255);
    EXPECT_EQ(top[3], 0);
    // A zero width gives no bitmap.
    EXPECT_FALSE(renderImageToBitmap(*image, 0, 16));
}

}  // namespace
}  // namespace lumo
