#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "tests/support/TempDirectory.h"

namespace {

NSData dataFromText(const std::string& text) { return NSData(text.data(), text.size()); }

std::string textOf(const std::string& path) {
    const std::optional<NSData> data = NSData::dataWithContentsOfFile(path);
    return data ? std::string(data->bytes(), data->bytes() + data->length()) : "(unreadable)";
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

mode_t permissions(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

}  // namespace

TEST(NSDataFiles, AtomicWriteReplacesContentKeepsPermissionsAndLeavesNoTemporaryFile) {
    TempDirectory temp;
    const std::string target = (temp.path() / "photo.png").string();
    const std::string fresh = (temp.path() / "token").string();
    std::ofstream(target) << "old content that is longer than the new one";
    chmod(target.c_str(), 0644);

    ASSERT_TRUE(dataFromText("new").writeToFile(target, true));
    ASSERT_TRUE(dataFromText("secret").writeToFile(fresh, true));

    EXPECT_EQ("new", textOf(target));
    EXPECT_EQ("secret", textOf(fresh));
    EXPECT_EQ(0644u, permissions(target));
    EXPECT_EQ(0600u, permissions(fresh));
    EXPECT_EQ((std::set<std::string>{"photo.png", "token"}), namesIn(temp.path()));
}

TEST(NSDataFiles, DirectWriteAndReadBackBinaryAndEmptyData) {
    TempDirectory temp;
    std::vector<uint8_t> everyByte(256);
    for (size_t i = 0; i < everyByte.size(); ++i) everyByte[i] = static_cast<uint8_t>(i);
    const std::string path = (temp.path() / "bytes").string();

    for (const NSData& data : {NSData(everyByte), NSData()}) {
        for (bool atomically : {false, true}) {
            ASSERT_TRUE(data.writeToFile(path, atomically));
            EXPECT_EQ(data, NSData::dataWithContentsOfFile(path));
        }
    }
    EXPECT_FALSE(NSData::dataWithContentsOfFile((temp.path() / "missing").string()));
    EXPECT_FALSE(NSData::dataWithContentsOfFile(temp.path().string()));
}

TEST(NSDataFiles, FailedWriteReportsTheCauseAndLeavesTheTargetAndFolderUntouched) {
    TempDirectory temp;
    std::ofstream(temp.path() / "plain-file") << "x";
    std::filesystem::create_directory(temp.path() / "a-folder");
    std::ofstream(temp.path() / "a-folder" / "inside") << "x";
    const std::set<std::string> before = namesIn(temp.path());

    struct Case {
        std::string path;
        bool atomically;
        int code;
    };
    const Case cases[] = {
        {(temp.path() / "missing" / "a.png").string(), true, ENOENT},
        {(temp.path() / "missing" / "a.png").string(), false, ENOENT},
        {(temp.path() / "plain-file" / "a.png").string(), true, ENOTDIR},
        // Here the temporary file is made and written before the rename fails.
        {(temp.path() / "a-folder").string(), true, EISDIR},
    };
    for (const Case& c : cases) {
        std::shared_ptr<NSError> error;
        EXPECT_FALSE(dataFromText("new").writeToFile(c.path, c.atomically, &error)) << c.path;
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(NSPOSIXErrorDomain, error->domain());
        EXPECT_EQ(c.code, error->code()) << c.path;
        EXPECT_NE(std::string::npos, error->localizedDescription().find(c.path));
        EXPECT_NE(std::string::npos, error->localizedDescription().find(std::strerror(c.code)))
            << error->localizedDescription();
    }
    EXPECT_EQ(before, namesIn(temp.path()));
    EXPECT_EQ((std::set<std::string>{"inside"}), namesIn(temp.path() / "a-folder"));
    EXPECT_EQ("x", textOf((temp.path() / "plain-file").string()));
}

// While one of these lives, this thread has no power to override file permissions, so a folder's
// mode binds it even when the tests run as root (as in CI's containers). Linux keeps capabilities
// per thread, and the permitted set is left as it was, so the destructor gives the power back.
class PermissionsBindThisThread {
public:
    PermissionsBindThisThread() {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        ::syscall(SYS_capset, &header_, lowered);
    }
    ~PermissionsBindThisThread() { ::syscall(SYS_capset, &header_, saved_); }
    PermissionsBindThisThread(const PermissionsBindThisThread&) = delete;
    PermissionsBindThisThread& operator=(const PermissionsBindThisThread&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

TEST(NSDataFiles, AtomicWriteIntoReadOnlyFolderFailsWithoutTouchingTheTarget) {
    TempDirectory temp;
    const std::string target = (temp.path() / "photo.png").string();
    std::ofstream(target) << "old";
    chmod(temp.path().c_str(), 0500);

    std::shared_ptr<NSError> error;
    {
        const PermissionsBindThisThread bound;
        EXPECT_FALSE(dataFromText("new").writeToFile(target, true, &error));
    }
    chmod(temp.path().c_str(), 0700);

    ASSERT_TRUE(error);
    EXPECT_EQ(EACCES, error->code());
    EXPECT_EQ("old", textOf(target));
    EXPECT_EQ((std::set<std::string>{"photo.png"}), namesIn(temp.path()));
}

TEST(NSError, DescriptionNamesDomainCodeAndText) {
    const auto error = NSError::errorWithDomain(NSPOSIXErrorDomain, 2, "Could not write \"/a\"");
    EXPECT_EQ("Error Domain=NSPOSIXErrorDomain Code=2 \"Could not write \"/a\"\"", error->description());
}

TEST(NSDataBase64, EncodesAndDecodesTheRfc4648Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(encoded, dataFromText(plain).base64EncodedString());
        EXPECT_EQ(dataFromText(plain), NSData::fromBase64(encoded)) << encoded;
    }
}

TEST(NSDataBase64, RoundTripsEveryByteValue) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256 * 3 + 1; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    const NSData data(bytes);
    const std::string encoded = data.base64EncodedString();
    EXPECT_EQ(std::string::npos, encoded.find('\n'));
    EXPECT_EQ(data, NSData::fromBase64(encoded));
}

TEST(NSDataBase64, RejectsInvalidText) {
    const char* invalid[] = {
        "Zg",        // missing padding
        "Zg=",       // incomplete padding
        "Zm9v\n",    // line break
        "Zm 9v",     // space
        "Zm9v-_==",  // the URL-safe alphabet
        "Z===",      // too much padding
        "====",
        "Zm=v",      // padding inside a group
        "Zg==Zm9v",  // padding before the end
        "Zh==",      // leftover bits set
        "Zm9=",
    };
    for (const char* text : invalid) EXPECT_FALSE(NSData::fromBase64(text)) << text;
}
