#include "tests/support/PdfInspection.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/graphics/ImageCodec.h"
#include "tests/support/TempDirectory.h"

extern char** environ;

namespace {

// Runs the command with its output going to the file; true when it exits with status 0.
bool run(std::vector<std::string> command, const std::filesystem::path& output) {
    std::vector<char*> argv;
    for (auto& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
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
        if (line.rfind("Pages:", 0) == 0) inspection.pages = std::stoi(line.substr(6));
        if (line.rfind("Page size:", 0) == 0) {
            std::sscanf(line.c_str() + 10, " %lf x %lf", &inspection.pageWidth, &inspection.pageHeight);
        }
    }
    if (!run({"/usr/bin/pdftoppm", "-png", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile",
              document.string(), (folder.path() / "page").string()},
             folder.path() / "render.txt")) {
        return std::nullopt;
    }
    inspection.firstPage = UIImageWithContentsOfFile((folder.path() / "page.png").string());
    if (!inspection.firstPage) return std::nullopt;
    return inspection;
}
