#include <gtest/gtest.h>

#include <string>

#include "platform/services/NSUserDefaults.h"
#include "platform/services/private/SendmailTransport.h"
#include "tests/services/ServiceTestHelpers.h"
#include "tests/support/RecordingMailProgram.h"

namespace {

const std::string message = "From: me@example.org\nTo: a@example.org\nSubject:\n\nSGVsbG8=\n";

TEST(SendmailTransportTest, TheMessageGoesToStandardInputAndTheRecipientsStayOffTheCommandLine) {
    TempDirectory folder;
    const RecordingMailProgram program(folder.path() / "transport");

    const MailResult result = SendmailTransport::deliver(program.path().string(), message, 10);

    EXPECT_TRUE(result.sent) << result.message;
    ASSERT_EQ(program.messages().size(), 1u);
    EXPECT_EQ(program.messages()[0], message);
    EXPECT_EQ(program.arguments(0), (std::vector<std::string>{"-t", "-oi"}));
}

TEST(SendmailTransportTest, AFailingStalledOrMissingProgramIsReportedWithWhatWentWrong) {
    TempDirectory folder;
    const RecordingMailProgram refusing(folder.path() / "refusing", {75, "mail queue is full", 0});
    const MailResult refused = SendmailTransport::deliver(refusing.path().string(), message, 10);
    EXPECT_FALSE(refused.sent);
    EXPECT_EQ(refused.message, "mail queue is full");

    const RecordingMailProgram silent(folder.path() / "silent", {1, "", 0});
    EXPECT_EQ(SendmailTransport::deliver(silent.path().string(), message, 10).message,
              "The mail program exited with status 1.");

    const RecordingMailProgram stalled(folder.path() / "stalled", {0, "", 30});
    const MailResult timedOut = SendmailTransport::deliver(stalled.path().string(), message, 1);
    EXPECT_FALSE(timedOut.sent);
    EXPECT_EQ(timedOut.message, "The mail program did not finish within 1 seconds.");

    const MailResult missing = SendmailTransport::deliver((folder.path() / "nothing").string(), message, 10);
    EXPECT_FALSE(missing.sent);
    EXPECT_NE(missing.message.find("could not be started"), std::string::npos);
}

TEST(SendmailTransportTest, TheProgramComesFromTheSettingAndMustBeAnExecutableFileByAbsolutePath) {
    ScopedContainer container;
    const RecordingMailProgram program(container.path() / "transport");
    const auto settings = NSUserDefaults::standardUserDefaults();

    settings->setObject(program.path().string(), "MailTransport");
    EXPECT_EQ(SendmailTransport::program(), program.path().string());
    for (const std::string& unusable : {std::string("sendmail"), (container.path() / "missing").string(),
                                       container.path().string()}) {
        settings->setObject(unusable, "MailTransport");
        EXPECT_FALSE(SendmailTransport::program().has_value()) << unusable;
    }
    settings->removeObjectForKey("MailTransport");
    EXPECT_EQ(SendmailTransport::program().has_value(), access(SendmailTransport::systemProgram, X_OK) == 0);
}

}  // namespace
