// Text recognition against the `tesseract` command on the same eight page
// images (300 dots per inch, one engine thread a page); the intake of the same
// pages as scans (colour and grey JPEG, grey and bilevel PNG: decoding, the
// look at orientation and writing, recognition, language guess and searchable
// copy, in a process of its own) against the command, with the copies' size
// against the scans' and the intake's peak memory; the cost of the look on
// upright and turned pages; and recognition of an eight-page PDF on one, two
// and four workers. Prints the times and ratios.
// Goals: recognition and intake within 1.05 times the command per page; four
// workers at least three times as fast as one (the machine needs four free
// cores to show it).

#include "ocr/Bitmap.h"
#include "ocr/TesseractRecognizer.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <poppler-document.h>
#include <poppler-page.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <vips/vips8>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int pageCount = 8;
const std::vector<std::string> languages{"en-US"};

// The processor time of the calling thread: the recogniser runs on it alone,
// and unlike the wall clock it does not grow when other work shares the
// machine.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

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

// The bitmap as a picture of libvips, which reads its pixels where they lie.
vips::VImage asImage(const rz::Bitmap& bitmap) {
    return vips::VImage::new_from_memory(const_cast<std::uint8_t*>(bitmap.rgb.data()),
                                         bitmap.rgb.size(), static_cast<int>(bitmap.width),
                                         static_cast<int>(bitmap.height),
                                         static_cast<int>(bitmap.channels), VIPS_FORMAT_UCHAR);
}

void writePng(const rz::Bitmap& bitmap, const fs::path& path) {
    auto image = asImage(bitmap);
    image = image.copy(vips::VImage::option()->set("xres", 300 / 25.4)->set("yres", 300 / 25.4));
    image.pngsave(path.c_str());
}

rz::Bitmap readPng(const fs::path& path) {
    auto image = vips::VImage::new_from_file(path.c_str());
    std::size_t size = 0;
    auto* data = static_cast<std::uint8_t*>(image.write_to_memory(&size));
    rz::Bitmap bitmap{image.width(), image.height(), std::vector<std::uint8_t>(data, data + size),
                      image.bands()};
    g_free(data);
    return bitmap;
}

double cpuSeconds(const rusage& usage) {
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string readFile(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The rendered page as a scanner would hand it over: grey paper with some
// noise, a faint yellow tint on the colour scan, thresholded for the bilevel.
struct ScanFormat {
    const char* name;
    const char* suffix;
};
constexpr ScanFormat scanFormats[] = {{"colour JPEG", "colour.jpg"},
                                      {"grey JPEG", "grey.jpg"},
                                      {"grey PNG", "grey.png"},
                                      {"bilevel PNG", "bilevel.png"}};

void writeScans(const rz::Bitmap& bitmap, const fs::path& folder, int page) {
    auto grey = asImage(bitmap);
    if (bitmap.channels == 3) {
        grey = grey.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                   .colourspace(VIPS_INTERPRETATION_B_W)
                   .extract_band(0);
    }
    const auto noise = vips::VImage::gaussnoise(
        grey.width(), grey.height(), vips::VImage::option()->set("sigma", 6)->set("mean", 0));
    // An option list serves one call only.
    const auto resolution = [] {
        return vips::VImage::option()->set("xres", 300 / 25.4)->set("yres", 300 / 25.4);
    };
    grey = (grey * 0.9 + 12 + noise).cast(VIPS_FORMAT_UCHAR).copy(resolution());
    const auto colour = (vips::VImage::bandjoin(std::vector<vips::VImage>{grey, grey, grey}) *
                         std::vector<double>{1.0, 0.97, 0.9})
                            .cast(VIPS_FORMAT_UCHAR)
                            .copy(vips::VImage::option()
                                      ->set("interpretation", VIPS_INTERPRETATION_sRGB)
                                      ->set("xres", 300 / 25.4)
                                      ->set("yres", 300 / 25.4));
    const auto name = [&](const char* suffix) {
        return (folder / fmt::format("page-{}-{}", page, suffix)).string();
    };
    colour.jpegsave(name("colour.jpg").c_str(), vips::VImage::option()->set("Q", 85));
    grey.jpegsave(name("grey.jpg").c_str(), vips::VImage::option()->set("Q", 85));
    grey.pngsave(name("grey.png").c_str());
    (grey > 128)
        .copy(resolution())
        .pngsave(name("bilevel.png").c_str(), vips::VImage::option()->set("bitdepth", 1));
}

// The intake of the given scans in a process of its own: its wall time, its
// peak resident memory in MiB, and the size of the searchable copies it made
// (which it prints).
struct IntakeRun {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
    std::size_t copyBytes = 0;
};

IntakeRun intakeInOwnProcess(const std::vector<fs::path>& scans) {
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::vector<std::string> arguments{"ocr_bench", "--intake"};
    for (const auto& scan : scans) {
        arguments.push_back(scan.string());
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    IntakeRun run;
    run.seconds = secondsSince(start);
    run.cpuSeconds = cpuSeconds(usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the intake process failed\n");
        std::exit(1);
    }
    std::istringstream printed(output);
    std::size_t peakKiB = 0;
    printed >> run.copyBytes >> peakKiB;
    run.peakMiB = static_cast<double>(peakKiB) / 1024;
    return run;
}

// What the intake process does: read every scan as the pipeline does.
int intake(int count, char** files) {
    std::size_t copyBytes = 0;
    for (int i = 0; i < count; ++i) {
        const auto result = rz::TextReader::readImage(readFile(files[i]), languages, rz::Instant{});
        if (!result.searchablePDF || result.text.text().size() < 500) {
            std::fprintf(stderr, "%s gave no searchable copy or too little text\n", files[i]);
            return 1;
        }
        copyBytes += result.searchablePDF->size();
    }
    // The peak of this process's own memory: the resource usage that wait4()
    // reports would include the memory of the process that started it.
    std::ifstream status("/proc/self/status");
    std::size_t peakKiB = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            peakKiB = std::stoull(line.substr(6));
        }
    }
    std::printf("%zu %zu\n", copyBytes, peakKiB);
    return 0;
}

// Wall and processor time, the second steadier on a busy machine.
struct Times {
    double wall = 0;
    double cpu = 0;
};

Times commandTimes(const std::vector<fs::path>& images) {
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    const auto start = Clock::now();
    for (const auto& image : images) {
        const auto command =
            fmt::format("OMP_THREAD_LIMIT=1 tesseract {} stdout -l eng --dpi 300 >/dev/null 2>&1",
                        image.string());
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "the tesseract command failed\n");
            std::exit(1);
        }
    }
    const double wall = secondsSince(start);
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    return Times{wall, cpuSeconds(after) - cpuSeconds(before)};
}

} // namespace

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0]) != 0) {
        std::fprintf(stderr, "libvips did not start\n");
        return 1;
    }
    if (argc >= 2 && std::string_view(argv[1]) == "--intake") {
        return intake(argc - 2, argv + 2);
    }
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
        writeScans(*bitmap, folder, page);
    }
    rz::TextReader::supportedLanguages(); // asked once per process, not per page

    // Recognition alone, as the command does it: no look at the page's
    // orientation and writing first (its cost is measured apart below).
    auto start = Clock::now();
    std::size_t characters = 0;
    const double cpuStart = threadCpuSeconds();
    {
        rz::TesseractRecognizer engine;
        engine.setResolution(300);
        for (const auto& image : images) {
            const auto bitmap = readPng(image);
            characters += rz::TextReader::recognize(bitmap, 0, 612, 792, 0, languages, engine,
                                                    rz::TextReader::supportedLanguages())
                              .text()
                              .size();
        }
    }
    const double ours = secondsSince(start);
    const double oursCpu = threadCpuSeconds() - cpuStart;

    const auto command = commandTimes(images);

    std::printf("%-52s %9s %9s\n", "phase", "seconds", "cpu");
    std::printf("%-52s %9.2f %9.2f\n", "ours: 8 PNG pages recognised alone, one by one", ours,
                oursCpu);
    std::printf("%-52s %9.2f %9.2f\n", "tesseract command on the same 8 PNG pages", command.wall,
                command.cpu);
    std::printf("%-52s %9.2f %9.2f   (goal <= 1.05)\n", "ratio ours / command", ours / command.wall,
                oursCpu / command.cpu);
    std::printf("(%zu characters recognised)\n\n", characters);

    // What standing pages upright and telling their writing adds to each:
    // the look on the same pages as they are and turned a quarter turn
    // clockwise (which a quick look cannot settle, so they are looked at
    // twice).
    {
        rz::TesseractRecognizer engine;
        engine.setResolution(300);
        std::printf("%-52s %9s %9s %8s\n", "look: orientation, writing (processor time)", "s/page",
                    "of page", "right");
        for (const std::int64_t turn : {0, 90}) {
            double seconds = 0;
            int right = 0;
            for (const auto& image : images) {
                const auto bitmap = rz::turnedClockwise(readPng(image), turn);
                const auto begin = threadCpuSeconds();
                right += engine.look(bitmap).turn == (360 - turn) % 360 ? 1 : 0;
                seconds += threadCpuSeconds() - begin;
            }
            std::printf("%-52s %9.3f %8.1f%% %6d/%d\n",
                        turn == 0 ? "upright pages (the added cost of an upright page)"
                                  : "pages turned a quarter turn",
                        seconds / pageCount, 100 * seconds / oursCpu, right, pageCount);
        }
        std::printf("\n");
    }

    std::printf("%-12s %22s %22s %13s %7s %7s %6s %5s\n", "intake of", "ours s/page wall cpu",
                "tesseract wall cpu", "ratio wall cpu", "scan MB", "copy MB", "copy/in",
                "peak MiB");
    for (const auto& format : scanFormats) {
        std::vector<fs::path> scans;
        std::size_t scanBytes = 0;
        for (int page = 0; page < pageCount; ++page) {
            scans.push_back(folder / fmt::format("page-{}-{}", page, format.suffix));
            scanBytes += fs::file_size(scans.back());
        }
        const auto run = intakeInOwnProcess(scans);
        const auto theirs = commandTimes(scans);
        std::printf(
            "%-12s %11.3f %10.3f %11.3f %10.3f %6.2f %6.2f %7.2f %7.2f %6.2f %5.0f\n", format.name,
            run.seconds / pageCount, run.cpuSeconds / pageCount, theirs.wall / pageCount,
            theirs.cpu / pageCount, run.seconds / theirs.wall, run.cpuSeconds / theirs.cpu,
            static_cast<double>(scanBytes) / 1e6, static_cast<double>(run.copyBytes) / 1e6,
            static_cast<double>(run.copyBytes) / static_cast<double>(scanBytes), run.peakMiB);
    }
    std::printf("(goal: intake <= 1.05 x the command per page)\n\n");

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
