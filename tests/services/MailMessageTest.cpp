#include <gtest/gtest.h>

#include <string>

#include "platform/services/MailMessage.h"
#include "tests/support/RecordingMailProgram.h"

namespace {

constexpr std::time_t someMonday = 1797253120;  // 2026-12-14 12:58:40 UTC

std::string composed(const MailRequest& request, const std::string& from = "me@example.org") {
    std::string problem;
    const auto message = MailMessage::compose(request, from, someMonday, &problem);
    EXPECT_TRUE(message.has_value()) << problem;
    return message.value_or("");
}

TEST(MailMessageTest, HeadersCarryTheRecipientsAndTheBodyDecodesBackByteForByte) {
    const std::string body = "<img src='data:image/png;base64,AAAA' width='375.0' height='667.5'>";
    const ParsedMail mail = ParsedMail::parse(composed({{"", " a@example.org ", "b@example.org"}, "", body, true}));

    EXPECT_EQ(mail.headers.at("From"), "me@example.org");
    EXPECT_EQ(mail.headers.at("To"), "a@example.org, b@example.org");
    EXPECT_EQ(mail.headers.at("Subject"), "");
    EXPECT_EQ(mail.headers.at("Date"), "Mon, 14 Dec 2026 12:58:40 +0000");
    EXPECT_EQ(mail.headers.at("MIME-Version"), "1.0");
    EXPECT_EQ(mail.headers.at("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(mail.headers.at("Content-Transfer-Encoding"), "base64");
    EXPECT_EQ(mail.headers.at("Message-ID").front(), '<');
    EXPECT_EQ(mail.decodedBody, body);
}

TEST(MailMessageTest, ALongBodyTravelsInLinesOf76AndNonAsciiSubjectsAsEncodedWords) {
    const std::string body(100'000, 'x');
    const std::string message = composed({{"a@example.org"}, "Grüße aus dem Urlaub, mit vielen schönen Bildern", body, false});
    const ParsedMail mail = ParsedMail::parse(message);

    EXPECT_EQ(mail.decodedBody, body);
    EXPECT_EQ(mail.headers.at("Content-Type"), "text/plain; charset=utf-8");
    size_t longest = 0;
    for (size_t start = 0; start < message.size();) {
        const size_t end = message.find('\n', start);
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    EXPECT_LE(longest, 78u) << "no line of the message may pass RFC 5322's limit";
    EXPECT_EQ(mail.headers.at("Subject").rfind("=?utf-8?B?", 0), 0u);
    for (const char character : message) EXPECT_LT(static_cast<unsigned char>(character), 0x80);
}

TEST(MailMessageTest, ALineBreakInAnAddressSubjectOrSenderIsRefused) {
    const MailRequest cases[] = {{{"a@example.org\nBcc: everyone@example.org"}, "", "", false},
                                 {{"a@example.org"}, "Hello\r\nBcc: everyone@example.org", "", false}};
    for (const auto& request : cases) {
        std::string problem;
        EXPECT_FALSE(MailMessage::compose(request, "me@example.org", someMonday, &problem).has_value());
        EXPECT_FALSE(problem.empty());
    }
    std::string problem;
    EXPECT_FALSE(MailMessage::compose({{"a@example.org"}, "", "", false}, "me@example.org\nBcc: x@y", someMonday, &problem));
}

TEST(MailMessageTest, ADraftWithoutRecipientsHasNoToHeader) {
    const ParsedMail mail = ParsedMail::parse(composed({{""}, "Later", "body", false}));
    EXPECT_EQ(mail.headers.count("To"), 0u);
    EXPECT_EQ(mail.headers.at("Subject"), "Later");
}

}  // namespace
