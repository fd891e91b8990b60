/*
 * Reads PDF bytes with poppler's pdfinfo and pdftoppm, in a temporary folder. inspect writes the
 * document out, parses its page count and the size of its page from pdfinfo, and renders the first
 * page to a PNG. It answers nullopt when the tools are missing or any step fails.
 * ExpectOnePageWithQuarteredPictureFitted works out where a picture fitted to the page should land
 * and probes colours there in the rendering.
 */
#include "tests/support/PdfInspection.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/graphics/ImageCodec.h"
#include "tests/support/TempDirectory.h"

// posix_spawn is given this environment, so the tools inherit the test's own.
extern char** environ;

namespace {

// Runs the command with its output going to the file; true when it exits with status 0.
bool run(std::vector<std::string> command, const std::filesystem::path& output) {
    // command is taken by value, so the strings that argv points into live until the spawn is
    // done.
    std::vector<char*> argv;
    for (auto& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to the file; standard error is left as it is.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] has to be a full path.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool PdfInspection::toolsInstalled() { return access("/usr/bin/pdfinfo", X_OK) == 0 && access("/usr/bin/pdftoppm", X_OK) == 0; }

std::optional<PdfInspection> PdfInspection::inspect(const std::vector<uint8_t>& pdf, int dpi) {
    if (!toolsInstalled()) return std::nullopt;
    TempDirectory folder;
    const auto document = folder.path() / "document.pdf";
    std::ofstream(document, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    if (!run({"/usr/bin/pdfinfo", document.string()}, folder.path() / "info.txt")) return std::nullopt;
    PdfInspection inspection;
    std::ifstream info(folder.path() / "info.txt");
    for (std::string line; std::getline(info, line);) {
        // "Pages:" is 6 characters long; stoi skips the spaces after it.
        if (line.rfind("Pages:", 0) == 0) inspection.pages = std::stoi(line.substr(6));
        if (line.rfind("Page size:", 0) == 0) {
            // After the 10 characters of "Page size:", the width and height are read in points
            // from a line like "595 x 842 pts".
            std::sscanf(line.c_str() + 10, " %lf x %lf", &inspection.pageWidth, &inspection.pageHeight);
        }
    }
    // Only page 1 is rendered. -singlefile makes the output "page.png", with no page number added
    // to the name.
    if (!run({"/usr/bin/pdftoppm", "-png", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile",
              document.string(), (folder.path() / "page").string()},
             folder.path() / "render.txt")) {
        return std::nullopt;
    }
    inspection.firstPage = UIImageWithContentsOfFile((folder.path() / "page.png").string());
    if (!inspection.firstPage) return std::nullopt;
    return inspection;
}

void ExpectOnePageWithQuarteredPictureFitted(const std::vector<uint8_t>& pdf, CGSize pictureSize, CGSize pageSize) {
    if (!PdfInspection::toolsInstalled()) GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    // At 72 dpi, one pixel is one point, so page coordinates serve as pixel coordinates.
    const auto inspection = PdfInspection::inspect(pdf, 72);
    ASSERT_TRUE(inspection.has_value()) << "poppler cannot read the document";
    EXPECT_EQ(inspection->pages, 1);
    EXPECT_NEAR(inspection->pageWidth, pageSize.width, 0.01);
    EXPECT_NEAR(inspection->pageHeight, pageSize.height, 0.01);

    // The picture is fitted to the page keeping its proportions. A 40 × 60 picture on a 595 × 842
    // page scales by min(14.875, 14.033) = 14.033, which gives 561.3 × 842 at left 16.8 and top 0.
    const double scale = std::min(pageSize.width / pictureSize.width, pageSize.height / pictureSize.height);
    const double width = pictureSize.width * scale, height = pictureSize.height * scale;
    const double left = (pageSize.width - width) / 2, top = (pageSize.height - height) / 2;
    struct Probe {
        double x, y;  // as fractions of the picture's width and height
        int red, green, blue;
    };
    // The centres of the quarters; the lower right one is transparent, so the paper shows.
    const Probe probes[] = {{0.25, 0.25, 255, 0, 0}, {0.75, 0.25, 0, 255, 0}, {0.25, 0.75, 0, 0, 255},
                            {0.75, 0.75, 255, 255, 255}};
    // Bytes 2, 1 and 0 of a pixel are read as red, green and blue.
    const CGImage& page = *inspection->firstPage->CGImage();
    const auto expectColour = [&page](double x, double y, int red, int green, int blue, const char* what) {
        // Positions are truncated to the pixel they fall in. A failed ASSERT returns only from the
        // lambda, and the remaining probes still run.
        const auto column = static_cast<size_t>(x), row = static_cast<size_t>(y);
        ASSERT_LT(column, page.width());
        ASSERT_LT(row, page.height());
        const uint8_t* pixel = page.pixel(column, row);
        EXPECT_NEAR(pixel[2], red, 8) << what << " at " << x << ", " << y;
        EXPECT_NEAR(pixel[1], green, 8) << what << " at " << x << ", " << y;
        EXPECT_NEAR(pixel[0], blue, 8) << what << " at " << x << ", " << y;
    };
    for (const auto& probe : probes) {
        expectColour(left + probe.x * width, top + probe.y * height, probe.red, probe.green, probe.blue, "picture");
    }
    // Just inside each edge of the picture the quarters still show, and just outside it the paper.
    expectColour(left + 2, top + height * 0.25, 255, 0, 0, "left edge");
    expectColour(left + width - 2, top + height * 0.25, 0, 255, 0, "right edge");
    expectColour(left + width * 0.25, top + 2, 255, 0, 0, "top edge");
    expectColour(left + width * 0.25, top + height - 2, 0, 0, 255, "bottom edge");
    // A margin is probed only when there are at least 3 pixels of paper before the picture; in the
    // 40 × 60 example, top is 0, so the upper margin is skipped.
    if (left >= 3) expectColour(left - 3, top + height * 0.25, 255, 255, 255, "margin");
    if (top >= 3) expectColour(left + width * 0.25, top - 3, 255, 255, 255, "margin");
}
