#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/foundation/NSLog.h"
#include "platform/services/NSUserDefaults.h"
#include "platform/services/private/SendmailTransport.h"
#include "tests/services/ServiceTestHelpers.h"
#include "tests/support/RecordingMailProgram.h"

namespace {

const std::string message = "From: me@example.org\nTo: a@example.org\nSubject:\n\nSGVsbG8=\n";

// A message of 1.3 MB, far more than a socket's buffer holds, in base64 lines as the composer
// writes them.
std::string largeMessage() {
    std::string text = "From: me@example.org\nTo: a@example.org\nSubject: Holiday\n\n";
    for (int line = 0; text.size() < 1300 * 1000; ++line) {
        text += std::string(72, static_cast<char>('A' + line % 26)) + std::to_string(1000 + line % 9000) + "\n";
    }
    return text;
}

// A transport the test writes: a shell script that works in its own folder.
std::string transport(const std::filesystem::path& folder, const std::string& script) {
    std::filesystem::create_directories(folder);
    const auto path = folder / "sendmail";
    writeText(path, "#!/bin/sh\ncd '" + folder.string() + "'\n" + script + "\n");
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    return path.string();
}

// Whether the process of the pid file is still running (a zombie waiting for its parent is not);
// gives it up to five seconds to go.
bool stillRunning(const std::filesystem::path& pidFile) {
    const std::string pid = contentsOf(pidFile);
    if (pid.empty()) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string state = contentsOf("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
        const size_t afterName = state.rfind(") ");
        if (afterName == std::string::npos || state[afterName + 2] == 'Z') return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void stop(const std::filesystem::path& pidFile) {
    const std::string pid = contentsOf(pidFile);
    if (!pid.empty()) kill(std::stoi(pid), SIGKILL);
}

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

TEST(SendmailTransportTest, TheWholeMessageIsWrittenAndOnlyAProgramThatReadItAllAndExitedZeroHasSentIt) {
    TempDirectory folder;
    const std::string large = largeMessage();
    struct Case {
        std::string name;
        std::string script;
        std::string message;
        bool sent;
    };
    const std::vector<Case> cases = {
        {"output elsewhere", "exec >>log 2>&1\ncat > box.eml", large, true},
        {"a child keeps the output", "cat > box.eml\nsleep 100 &\necho $! > child.pid\nexit 0", large, true},
        {"stops reading a large message", "head -c 100 > box.eml", large, false},
        {"stops reading a small message", "dd bs=1 count=10 of=box.eml 2>/dev/null", message, false},
    };
    for (const Case& test : cases) {
        const auto place = folder.path() / test.name;
        const MailResult result = SendmailTransport::deliver(transport(place, test.script), test.message, 10);
        stop(place / "child.pid");
        EXPECT_EQ(result.sent, test.sent) << test.name << ": " << result.message;
        if (test.sent) {
            EXPECT_TRUE(contentsOf(place / "box.eml") == test.message) << test.name << ": the message arrived cut";
        } else {
            EXPECT_EQ(result.message, "The mail program stopped reading before the end of the message.") << test.name;
        }
    }
}

TEST(SendmailTransportTest, AtTheTimeLimitTheProgramGoesWithEveryProcessItStarted) {
    TempDirectory folder;
    const auto program = transport(folder.path(), "sleep 300 &\necho $! > child.pid\ncat > box.eml\nsleep 300");

    const MailResult result = SendmailTransport::deliver(program, message, 1);

    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.message, "The mail program did not finish within 1 seconds.");
    EXPECT_FALSE(stillRunning(folder.path() / "child.pid"));
    stop(folder.path() / "child.pid");
}

TEST(SendmailTransportTest, AFloodOfFailureTextGivesAFewLinesOfValidTextAndTheLogGetsItAll) {
    TempDirectory folder;
    std::string lines;
    for (int line = 1; line <= 120; ++line) lines += "Zeile " + std::to_string(line) + ": Empfänger ungültig — ✉\n";
    writeText(folder.path() / "said.txt", lines);
    NSLogCapture log;
    const MailResult failed =
        SendmailTransport::deliver(transport(folder.path(), "cat said.txt >&2\nexit 75"), message, 10);

    EXPECT_FALSE(failed.sent);
    EXPECT_EQ(failed.message,
              "Zeile 118: Empfänger ungültig — ✉\nZeile 119: Empfänger ungültig — ✉\nZeile 120: Empfänger ungültig — ✉");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Zeile 1: Empfänger ungültig — ✉\\nZeile 2: "), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("Zeile 120: "), std::string::npos);

    // More than is kept, a line that is cut in the middle of a character, and bytes that are not text.
    std::string longLine;
    for (int character = 0; character < 40000; ++character) longLine += "ü";
    writeText(folder.path() / "long.txt", "x" + longLine + "\n");
    for (const char* flood : {"for i in $(seq 1 20); do cat said.txt; done >&2; exit 1",
                                     "cat long.txt >&2; exit 1", "printf 'caf\\303 \\377 \\000 end\\n' >&2; exit 1"}) {
        const MailResult result = SendmailTransport::deliver(transport(folder.path(), flood), message, 10);
        EXPECT_FALSE(result.sent);
        EXPECT_TRUE(g_utf8_validate(result.message.data(), static_cast<gssize>(result.message.size()), nullptr))
            << flood << ": " << result.message;
        EXPECT_LE(std::count(result.message.begin(), result.message.end(), '\n'), 2) << flood << ": " << result.message;
        EXPECT_LE(g_utf8_strlen(result.message.c_str(), -1), 3 * 80 + 2) << flood << ": " << result.message;
    }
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
