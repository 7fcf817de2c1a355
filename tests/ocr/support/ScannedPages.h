#pragma once

#include "ocr/Bitmap.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rz::test {

// How a page is "scanned": its size and resolution, the font its text is set
// in, how far the sheet lay askew, and the share of pixels flipped to black
// or white as speckles.
struct ScanOptions {
    double dpi = 200;
    double widthInches = 8.27;
    double heightInches = 4;
    std::string font = "DejaVu Serif 12";
    double skewDegrees = 0.7;
    double noise = 0.003;
    unsigned seed = 7;
};

// The text set by pango (Arabic shaped and laid out right to left) in a
// column with inch margins, turned by the skew and speckled.
Bitmap scannedPage(std::string_view text, const ScanOptions& options = {});

// A PDF of image-only pages, each the bitmap at `dpi`, as a scanner writes.
std::string scannedPdf(const std::vector<Bitmap>& pages, double dpi);

// How alike two texts are after collapsing white space: 1 minus their edit
// distance in characters over the longer length.
double similarity(std::string_view a, std::string_view b);

// A folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// A command's exit status and standard output.
struct ToolRun {
    int status = -1;
    std::string output;
};
ToolRun runTool(const std::string& command);

} // namespace rz::test
