// Reading the text layer of a 50-page PDF: our reader (every page's layer,
// its layout, the judgement and the language guess, from bytes in memory)
// against the `pdftotext` command on the same file (its process start
// included). Prints the best of nine runs of each and their ratio; the goal is
// at most 1.5 × pdftotext. Also what reading in a PDF worker process costs
// (PdfWorker: the round trip to an idle worker) against the same work done
// with poppler in this process, for the 50 pages and for a one-page invoice;
// the goal is no noticeable difference.
//
// Given a folder (as its argument, or in RZ_TEXT_LAYER_BENCH_PDFS), it also
// reads every PDF in it, which is where drawn pages fall short: embedded
// fonts, images, long documents. Each file whose layer the reader keeps is
// timed against `pdftotext` and `pdftotext -layout`, and the totals give the
// ratios; a file whose layer is rejected is listed with the reason, untimed
// (it would be recognised), since a rejected layer that pdftotext reads well
// is a fault of the judgement.
//
// One process per file, as a user reads files one by one, is timed too:
// text_layer_one IN (a program of its own, linked with what reading a PDF
// needs alone, which reads the file's text layer as the intake does) against
// `pdftotext -layout IN /dev/null`; to be timed from outside the same way,
// pinned to the same cores.

#include "ocr/PdfWorker.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"
#include "support/Numbers.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int pageCount = 50;
constexpr int runs = 9;

double bestSeconds(const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Invoice-like pages: a header block, a two-column table of 40 rows and a
// footer, different on every page.
std::string invoicePdf(int pages) {
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &pdf, 595, 842);
    cairo_t* context = cairo_create(surface);
    cairo_select_font_face(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    for (int page = 0; page < pages; ++page) {
        cairo_set_font_size(context, 14);
        const std::string title =
            "Invoice 2024-" + std::to_string(1000 + page) + " from Example Trading Company Limited";
        cairo_move_to(context, 50, 60);
        cairo_show_text(context, title.c_str());
        cairo_set_font_size(context, 9);
        for (int row = 0; row < 40; ++row) {
            const int amount = (page * 131 + row * 17) % 9000 + 100;
            const std::string item = "Consulting services, week " + std::to_string(row + 1) +
                                     ", reference PO-" + std::to_string(page * 40 + row);
            const std::string money =
                std::to_string(amount / 100) + "," + std::to_string(10 + amount % 90) + " EUR";
            cairo_move_to(context, 50, 110 + row * 16);
            cairo_show_text(context, item.c_str());
            cairo_move_to(context, 450, 110 + row * 16);
            cairo_show_text(context, money.c_str());
        }
        cairo_move_to(context, 50, 800);
        cairo_show_text(context, "Payment within thirty days to the account shown above.");
        cairo_show_page(context);
    }
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return pdf;
}

// What the reader did before it read in a worker: the same layer pages,
// judgement and language guess with poppler in this process.
void readInProcess(const std::string& pdf) {
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    std::vector<rz::TextPage> pages;
    rz::TextReader::LayerReading reading;
    for (int index = 0; index < document->pages(); ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (page) {
            pages.push_back(
                rz::TextReader::layerPage(*page, static_cast<int>(pages.size()), reading));
        }
    }
    if (rz::TextReader::unusableReason(pages) || rz::TextReader::brokenLayerReason(pages)) {
        std::fprintf(stderr, "the layer read in process was not kept\n");
        std::exit(1);
    }
    rz::TextDocument text{pages};
    (void)rz::TextReader::language(text.text());
}

std::string quoted(const std::filesystem::path& file) {
    std::string out = "'";
    for (const char c : file.string()) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

double commandSeconds(const std::string& command) {
    return bestSeconds([&] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
            std::exit(1);
        }
    });
}

// Why the reader would not keep the file's text layer; absent when it would.
std::optional<std::string> rejection(const std::string& pdf) {
    try {
        auto document = rz::PdfWorker::open(pdf);
        if (document.locked()) {
            return "locked";
        }
        const auto pages = document.layerPages();
        if (auto reason = rz::TextReader::unusableReason(pages)) {
            return reason;
        }
        return rz::TextReader::brokenLayerReason(pages);
    } catch (const rz::TextReaderError& error) {
        return std::string(error.what());
    }
}

// Every PDF of the folder, the kept ones timed; false when there was none.
bool benchFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".pdf") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no PDF in %s\n", folder.c_str());
        return false;
    }
    std::printf("\n%-36s %5s %9s %9s %9s %9s %7s %7s\n", "file", "pages", "ours ms", "poppler",
                "pdftotxt", "-layout", "ratio", "-layout");
    double ours = 0;
    double plain = 0;
    double layout = 0;
    double worst = 0;
    int rejected = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string pdf((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        const std::string name = file.filename().string().substr(0, 36);
        if (const auto reason = rejection(pdf)) {
            std::printf("%-36s rejected: %s\n", name.c_str(), reason->c_str());
            ++rejected;
            continue;
        }
        rz::TextResult result;
        const double reader = bestSeconds(
            [&] { result = rz::TextReader::readPDF(pdf, {"en-US"}, false, rz::Instant{}); });
        const double inProcess = bestSeconds([&] { readInProcess(pdf); });
        const double text = commandSeconds("pdftotext " + quoted(file) + " /dev/null");
        const double laidOut = commandSeconds("pdftotext -layout " + quoted(file) + " /dev/null");
        std::printf("%-36s %5lld %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f\n", name.c_str(),
                    static_cast<long long>(result.pageCount), reader * 1e3, inProcess * 1e3,
                    text * 1e3, laidOut * 1e3, reader / text, reader / laidOut);
        ours += reader;
        plain += text;
        layout += laidOut;
        worst = std::max(worst, reader / text);
    }
    std::printf("%zu files, %d rejected; kept ones: ours %.3f s, pdftotext %.3f s, ratio %.2f "
                "(goal <= 1.5, worst file %.2f); pdftotext -layout %.3f s, ratio %.2f\n",
                files.size(), rejected, ours, plain, plain > 0 ? ours / plain : 0, worst, layout,
                layout > 0 ? ours / layout : 0);
    return true;
}

void compareWithInProcess(const std::string& pdf, int pages) {
    const double worker =
        bestSeconds([&] { (void)rz::TextReader::readPDF(pdf, {"en-US"}, false, rz::Instant{}); });
    const double inProcess = bestSeconds([&] { readInProcess(pdf); });
    std::printf("%2d page(s): in a worker %.2f ms, in this process %.2f ms, ratio %.2f\n", pages,
                worker * 1e3, inProcess * 1e3, worker / inProcess);
}

} // namespace

int main(int argc, char** argv) {
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    const std::string pdf = invoicePdf(pageCount);
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("rz_text_layer_bench_" + std::to_string(getpid()) + ".pdf");
    std::ofstream(file, std::ios::binary) << pdf;

    rz::TextResult result;
    const double ours = bestSeconds(
        [&] { result = rz::TextReader::readPDF(pdf, {"en-US"}, false, rz::Instant{}); });
    if (!result.hasTextLayer || result.text.pages.size() != pageCount) {
        std::fprintf(stderr, "the reader did not keep the text layer of every page\n");
        return 1;
    }

    const std::string command = "pdftotext '" + file.string() + "' /dev/null";
    const double theirs = bestSeconds([&] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "pdftotext failed\n");
            std::exit(1);
        }
    });
    std::filesystem::remove(file);

    std::printf("text layer of %d pages (%zu bytes): ours %.3f s, pdftotext %.3f s, ratio %.2f "
                "(goal <= 1.5)\n",
                pageCount, pdf.size(), ours, theirs, ours / theirs);
    compareWithInProcess(pdf, pageCount);
    compareWithInProcess(invoicePdf(1), 1);

    // One process per file, as a user reads files one by one, on a one-page
    // invoice against `pdftotext -layout`.
    const std::filesystem::path invoice =
        std::filesystem::temp_directory_path() /
        ("rz_text_layer_bench_one_" + std::to_string(getpid()) + ".pdf");
    std::ofstream(invoice, std::ios::binary) << invoicePdf(1);
    const double oursPerFile = commandSeconds(quoted(RZ_TEXT_LAYER_ONE) + " " + quoted(invoice));
    const double theirsPerFile =
        commandSeconds("pdftotext -layout " + quoted(invoice) + " /dev/null");
    std::filesystem::remove(invoice);
    using rz::bench_app::fixed;
    std::printf("one process per file, one page: ours %s ms, pdftotext -layout %s ms, ratio "
                "%s (goal <= 2)\n",
                fixed(oursPerFile * 1e3, 1).c_str(), fixed(theirsPerFile * 1e3, 1).c_str(),
                fixed(oursPerFile / theirsPerFile, 2).c_str());

    const char* folder = argc > 1 ? argv[1] : std::getenv("RZ_TEXT_LAYER_BENCH_PDFS");
    if (folder != nullptr && *folder != '\0' && !benchFolder(folder)) {
        return 1;
    }
    return 0;
}
