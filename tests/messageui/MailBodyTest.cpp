#include <gtest/gtest.h>

#include "platform/graphics/ImageCodec.h"
#include "platform/messageui/MailBody.h"
#include "tests/support/QuarteredPicture.h"

namespace {

TEST(MailBodyTest, ShowsInlinePicturesAndTextButFetchesNothing) {
    const auto picture = quarteredPicture(CGSizeMake(20, 10));
    const std::string png = UIImagePNGRepresentation(picture)->base64EncodedString();
    const auto shown = MailBody::fromBody("<p>Look &amp; see</p><img src=\"data:image/png;base64," + png +
                                              "\"><img src='https://example.org/tracker.png' width='1' height='1'>"
                                              "<IMG SRC='data:image/png;base64,not base64'>",
                                          true);
    ASSERT_EQ(shown.pictures.size(), 1u);
    // Without width and height the picture shows at its pixel size.
    EXPECT_EQ(shown.pictures[0].size.width, picture->CGImage()->width());
    EXPECT_EQ(shown.pictures[0].size.height, picture->CGImage()->height());
    EXPECT_EQ(shown.text, "Look & see\n");

    EXPECT_EQ(MailBody::fromBody("<b>plain</b>", false).text, "<b>plain</b>");
}

}  // namespace
