#include <gtest/gtest.h>

#include "platform/foundation/NSURL.h"

namespace {

TEST(NSURL, TextThatIsNoURLGivesNone) {
    for (const char* text : {"", "no scheme", "://x", "1ab://x", "wh atsapp://x", "whatsapp://a b", "fb://%zz",
                             "fb://50%", "fb://\x01"}) {
        EXPECT_EQ(NSURL::URLWithString(text), nullptr) << text;
    }
    const auto url = NSURL::URLWithString("WhatsApp://send?text=a%20b");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->scheme(), "whatsapp");
    EXPECT_FALSE(url->isFileURL());
    EXPECT_EQ(url->absoluteString(), "whatsapp://send?text=a%20b");
}

TEST(NSURL, FileURLsAppendComponentsAndEncodeTheirPath) {
    EXPECT_EQ(NSURL::fileURLWithPath("relative/path"), nullptr);
    const auto home = NSURL::fileURLWithPath("/home/me/my pictures/");
    ASSERT_NE(home, nullptr);
    const auto file = home->URLByAppendingPathComponent("Documents/whatsAppTmp.wai");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), "/home/me/my pictures/Documents/whatsAppTmp.wai");
    EXPECT_EQ(file->absoluteString(), "file:///home/me/my%20pictures/Documents/whatsAppTmp.wai");
    EXPECT_EQ(NSURL::URLWithString("fb://x")->URLByAppendingPathComponent("y"), nullptr);
}

TEST(NSURL, PercentEncodingKeepsExactlyItsCharacterSet) {
    struct Case {
        const char* text;
        NSCharacterSet set;
        const char* encoded;
    };
    for (const Case& c : {
             Case{"whatsapp://app", NSCharacterSet::URLQueryAllowed, "whatsapp://app"},
             Case{"a b&c=d?e#f%", NSCharacterSet::URLQueryAllowed, "a%20b&c=d?e%23f%25"},
             Case{"/my pictures;x?", NSCharacterSet::URLPathAllowed, "/my%20pictures%3Bx%3F"},
             Case{"Sun & sea = 100%", NSCharacterSet::URLQueryValueAllowed, "Sun%20%26%20sea%20%3D%20100%25"},
             Case{"caf\xC3\xA9", NSCharacterSet::URLQueryAllowed, "caf%C3%A9"},
         }) {
        EXPECT_EQ(stringByAddingPercentEncodingWithAllowedCharacters(c.text, c.set), c.encoded) << c.text;
    }
}

}  // namespace
