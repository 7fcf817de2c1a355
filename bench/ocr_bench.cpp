// Text recognition against the `tesseract` command on the same eight page
// images (300 dots per inch, one engine thread a page), and recognition of an
// eight-page PDF on one, two and four workers. Prints the times and ratios.
// Goals: ours within 1.05 times the command; four workers at least three
// times as fast as one (the machine needs four free cores to show it).

#include "ocr/TextRecognition.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <poppler-document.h>
#include <poppler-page.h>
#include <string>
#include <thread>
#include <vector>
#include <vips/vips8>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int pageCount = 8;
const std::vector<std::string> languages{"en-US"};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An invoice-like page of about forty lines in Helvetica, different on every
// page.
std::string pageContent(int page) {
    std::string content = "BT /F1 11 Tf 14 TL 72 720 Td\n";
    content += fmt::format("(Invoice {}-{:03} dated {} March 2024) Tj T* T*\n", 2024, 117 + page,
                           page + 3);
    const char* items[] = {"Bookkeeping support for the quarter", "Preparation of the VAT return",
                           "Review of supplier invoices",         "Payroll processing, monthly",
                           "Annual accounts and closing entries", "Advisory call, one hour"};
    for (int line = 0; line < 36; ++line) {
        const int amount = 120 + 37 * line + 11 * page;
        content += fmt::format("({:2}. {}  qty {}  unit {}.{:02} EUR  total {}.{:02} EUR) Tj T*\n",
                               line + 1, items[(line + page) % 6], 1 + line % 4, amount,
                               (line * 7) % 100, amount * (1 + line % 4), (line * 7) % 100);
    }
    content += "T* (Total due within thirty days by bank transfer. Thank you.) Tj\nET\n";
    return content;
}

// The eight pages as a PDF written by hand: a catalogue, the page tree,
// Helvetica, and a page and its content for each page.
std::string eightPagePdf() {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string kids;
    for (int page = 0; page < pageCount; ++page) {
        const auto number = objects.size() + 1;
        const auto content = pageContent(page);
        objects.push_back(fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                                      "/Resources << /Font << /F1 3 0 R >> >> /Contents {} 0 R >>",
                                      number + 1));
        objects.push_back(
            fmt::format("<< /Length {} >>\nstream\n{}endstream", content.size(), content));
        kids += fmt::format("{} 0 R ", number);
    }
    objects[1] = fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pageCount);
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const auto xref = pdf.size();
    pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    for (const auto offset : offsets) {
        pdf += fmt::format("{:010} 00000 n \n", offset);
    }
    pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                       objects.size() + 1, xref);
    return pdf;
}

void writePng(const rz::Bitmap& bitmap, const fs::path& path) {
    auto image = vips::VImage::new_from_memory(
        const_cast<std::uint8_t*>(bitmap.rgb.data()), bitmap.rgb.size(),
        static_cast<int>(bitmap.width), static_cast<int>(bitmap.height), 3, VIPS_FORMAT_UCHAR);
    image = image.copy(vips::VImage::option()->set("xres", 300 / 25.4)->set("yres", 300 / 25.4));
    image.pngsave(path.c_str());
}

rz::Bitmap readPng(const fs::path& path) {
    auto image = vips::VImage::new_from_file(path.c_str())
                     .extract_band(0, vips::VImage::option()->set("n", 3));
    std::size_t size = 0;
    auto* data = static_cast<std::uint8_t*>(image.write_to_memory(&size));
    rz::Bitmap bitmap{image.width(), image.height(), std::vector<std::uint8_t>(data, data + size)};
    g_free(data);
    return bitmap;
}

} // namespace

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0]) != 0) {
        std::fprintf(stderr, "libvips did not start\n");
        return 1;
    }
    (void)argc;
    const auto folder = fs::temp_directory_path() / fmt::format("rz-ocr-bench-{}", getpid());
    fs::create_directories(folder);

    const auto pdf = eightPagePdf();
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    std::vector<fs::path> images;
    for (int page = 0; page < pageCount; ++page) {
        const std::unique_ptr<poppler::page> shown(document->create_page(page));
        const auto bitmap = rz::TextReader::render(*shown, 300);
        images.push_back(folder / fmt::format("page-{}.png", page));
        writePng(*bitmap, images.back());
    }
    rz::TextReader::supportedLanguages(); // asked once per process, not per page

    auto start = Clock::now();
    std::size_t characters = 0;
    for (const auto& image : images) {
        const auto bitmap = readPng(image);
        characters += rz::TextReader::recognize(bitmap, 0, 612, 792, 0, languages).text().size();
    }
    const double ours = secondsSince(start);

    start = Clock::now();
    for (const auto& image : images) {
        const auto command =
            fmt::format("OMP_THREAD_LIMIT=1 tesseract {} stdout -l eng --dpi 300 >/dev/null 2>&1",
                        image.string());
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "the tesseract command failed\n");
            return 1;
        }
    }
    const double command = secondsSince(start);

    std::printf("%-52s %9s\n", "phase", "seconds");
    std::printf("%-52s %9.2f\n", "ours: 8 PNG pages read and recognised, one by one", ours);
    std::printf("%-52s %9.2f\n", "tesseract command on the same 8 PNG pages", command);
    std::printf("%-52s %9.2f   (goal <= 1.05)\n", "ratio ours / command", ours / command);
    std::printf("(%zu characters recognised)\n\n", characters);

    double oneWorker = 0;
    for (unsigned workers : {1u, 2u, 4u}) {
        start = Clock::now();
        const auto pages = rz::TextReader::recognizePages(pdf, languages, workers);
        const double seconds = secondsSince(start);
        if (workers == 1) {
            oneWorker = seconds;
        }
        std::printf(
            "%-52s %9.2f   speed-up %.2f\n",
            fmt::format("8-page PDF rendered and recognised, {} worker(s)", workers).c_str(),
            seconds, oneWorker / seconds);
        if (pages.size() != pageCount) {
            std::fprintf(stderr, "only %zu pages were read\n", pages.size());
        }
    }
    std::printf("(goal: 4 workers >= 3x one worker; this computer has %u cores)\n",
                std::thread::hardware_concurrency());

    fs::remove_all(folder);
    vips_shutdown();
    return 0;
}
