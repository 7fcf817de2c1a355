/*
 * Gives the web engine its environment while the program's globals are initialised, and lets tests
 * look into a rendered PDF through poppler's command-line tools. A PdfFile writes the bytes to a
 * temporary file, each query runs a tool on that path and returns what it printed, and the
 * destructor removes the file. Nothing is cached: asking twice runs the tool twice.
 */
#include "RenderTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <unistd.h>

namespace rz::testing {
namespace {

// The renderer's tests run the web engine offscreen, and, as the
// administrator (CI runs as root), with its sandbox off, which the engine
// needs there; the logs of its start-up are left out.
const bool engineEnvironment = [] {
    // The last argument, 0, keeps a value that is already set, so the shell can still choose
    // another platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "qt.webenginecontext.debug=false;qt.webenginecontext.info=false", 0);
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    return true;
}();

} // namespace

std::string commandOutput(const std::string& command) {
    // If popen fails the pointer is null: the loop is skipped, pclose is not called and the output
    // stays empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[65536];
    while (pipe) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get());
        if (n == 0) {
            break;
        }
        output.append(buffer, n);
    }
    return output;
}

PdfFile::PdfFile(const std::vector<std::uint8_t>& bytes) {
    // The process id keeps test programs running side by side apart, the counter the files within
    // one of them.
    static int counter = 0;
    path_ = (std::filesystem::temp_directory_path() / ("rz-mailrender-" + std::to_string(getpid()) +
                                                       "-" + std::to_string(++counter) + ".pdf"))
                .string();
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // a tool opens the file.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

PdfFile::~PdfFile() {
    std::filesystem::remove(path_);
}

std::string PdfFile::info() const {
    return commandOutput("pdfinfo '" + path_ + "' 2>&1");
}

std::string PdfFile::text(int page) const {
    // Page 2 gives " -f 2 -l 2"; 0 adds no range and reads the whole file.
    const std::string range =
        page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return commandOutput("pdftotext -layout" + range + " '" + path_ + "' - 2>&1");
}

std::string PdfFile::images() const {
    return commandOutput("pdfimages -list '" + path_ + "' 2>&1");
}

std::string PdfFile::words() const {
    return commandOutput("pdftotext -bbox '" + path_ + "' - 2>&1");
}

int PdfFile::pages() const {
    std::smatch match;
    const std::string information = info();
    if (std::regex_search(information, match, std::regex("Pages:\\s+(\\d+)"))) {
        return std::stoi(match[1]);
    }
    // No page count was printed, as for bytes that are no PDF; -1 matches no count a test expects.
    return -1;
}

} // namespace rz::testing
