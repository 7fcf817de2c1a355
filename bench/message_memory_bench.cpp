// The memory a large e-mail message file costs: a message of one text body
// and one base64 attachment that fills it (as a scanner's or a phone's mail
// of a few hundred megabytes is), written to disk, then read in a process of
// its own three ways, each reporting the peak of its own memory (VmHWM):
// - its bytes alone, read whole as a watched folder reads a file;
// - the mail engine's reading: the message parsed and every part decoded;
// - the whole file intake into an encrypted store on disk;
// and the file intake once more of the same message forwarded inside another.
// Goal: the file intake's peak under twice the message's size.
// Arguments: the message's size in megabytes (300).

#include "core/Currency.h"
#include "core/Preferences.h"
#include "intake/FileIntake.h"
#include "intake/Pipeline.h"
#include "kdf/Scrypt.h"
#include "mail/MessageFile.h"
#include "records/EntityRecord.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr std::size_t megabyte = 1'000'000;

// Writes the message in pieces, so that the process that measures starts
// from nothing of it.
void writeMessage(const fs::path& file, std::size_t size, bool forwarded) {
    std::ofstream out(file, std::ios::binary);
    if (forwarded) {
        out << "From: Office <office@atelier.example>\r\n"
               "Subject: Fwd: Scanned documents\r\n"
               "Message-ID: <fwd-1@atelier.example>\r\n"
               "Content-Type: multipart/mixed; boundary=\"f\"\r\n\r\n"
               "--f\r\nContent-Type: message/rfc822\r\n\r\n";
    }
    out << "From: Scanner <scanner@office.example>\r\n"
           "To: books@atelier.example\r\n"
           "Subject: Scanned documents\r\n"
           "Date: Mon, 2 Nov 2026 09:00:00 +0100\r\n"
           "Message-ID: <scan-1@office.example>\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nThe scans of this month.\r\n"
           "--b\r\nContent-Type: application/pdf; name=\"scans.pdf\"\r\n"
           "Content-Disposition: attachment; filename=\"scans.pdf\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n";
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Lines of 76 characters, as mail programs fold base64.
    std::string line(76, 'A');
    line += "\r\n";
    std::uint32_t state = 1;
    std::size_t written = static_cast<std::size_t>(out.tellp());
    while (written + line.size() + 8 < size) {
        for (std::size_t i = 0; i < 76; ++i) {
            state = state * 1664525u + 1013904223u;
            line[i] = alphabet[state >> 26];
        }
        out << line;
        written += line.size();
    }
    out << "\r\n--b--\r\n";
    if (forwarded) {
        out << "\r\n--f--\r\n";
    }
}

std::vector<std::uint8_t> readWhole(const fs::path& file) {
    std::vector<std::uint8_t> bytes(fs::file_size(file));
    std::ifstream(file, std::ios::binary)
        .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::size_t peakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoull(line.substr(6));
        }
    }
    return 0;
}

// What one measuring process does; prints its peak in KiB.
int measure(const std::string& what, const fs::path& file, const fs::path& work) {
    if (what == "bytes") {
        const auto bytes = readWhole(file);
        std::printf("%zu\n", bytes.empty() ? 0 : peakKiB());
        return 0;
    }
    if (what == "reader") {
        const auto bytes = readWhole(file);
        const auto message = rz::MessageFile::read(bytes);
        if (!message) {
            return 1;
        }
        std::size_t decoded = 0;
        for (const auto& part : message->parts) {
            decoded += part.decoded().size();
        }
        std::printf("%zu\n", decoded == 0 ? 0 : peakKiB());
        return 0;
    }
    const rz::StoreKeyring keyring{std::make_shared<rz::MemoryKEKStore>(),
                                   rz::Scrypt::Params::standard()};
    const rz::ThisComputer computer{"000000000000000000000000",
                                    std::make_shared<rz::MemoryPreferences>()};
    const rz::Instant made = sys_days{2026y / November / 2} + 9h;
    auto store = rz::Store::open(work / "store", keyring, computer, made);
    store->writer().write([&](rz::Connection& c) {
        rz::Record::insert(c, rz::EntityRecord::create("biz", "Atelier Nord", std::nullopt, "FR",
                                                       rz::Currency::eur(), std::nullopt, 1,
                                                       std::nullopt, std::nullopt, made));
    });
    const rz::FileIntake intake{rz::Pipeline(*store)};
    const rz::IngestItem item(readWhole(file), file.filename().string(),
                              rz::DocumentRecord::OriginKind::folder, file.string());
    const auto report = intake.ingest(item, std::nullopt, made);
    if (report.entries.size() != 1 || !report.skipped.empty()) {
        std::fprintf(stderr, "the intake took %zu files from the message\n", report.entries.size());
        return 1;
    }
    std::printf("%zu\n", peakKiB());
    return 0;
}

// Runs one measurement in a fresh process of this program.
double peakMegabytes(const std::string& what, const fs::path& file, const fs::path& work) {
    int channel[2];
    if (pipe(channel) != 0) {
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::vector<std::string> arguments{"message_memory_bench", "--measure", what, file.string(),
                                       work.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) {
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string output;
    char buffer[64];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty()) {
        std::fprintf(stderr, "measuring %s failed\n", what.c_str());
        std::exit(1);
    }
    return static_cast<double>(std::stoull(output)) * 1024 / megabyte;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--measure") {
        return measure(argv[2], argv[3], argv[4]);
    }
    const std::size_t size = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 300) * megabyte;
    std::string pattern = (fs::temp_directory_path() / "rz-message-bench-XXXXXX").string();
    const fs::path work = ::mkdtemp(pattern.data());
    const fs::path file = work / "scans.eml";
    const fs::path forwarded = work / "forwarded.eml";
    writeMessage(file, size, false);
    writeMessage(forwarded, size, true);
    const double message = static_cast<double>(fs::file_size(file)) / megabyte;

    std::printf("a message of %.0f MB (one base64 attachment):\n", message);
    for (const char* what : {"bytes", "reader", "intake"}) {
        const double peak = peakMegabytes(what, file, work);
        std::printf("  %-7s peak %6.0f MB  %.2f times the message\n", what, peak, peak / message);
    }
    fs::remove_all(work / "store");
    const double peak = peakMegabytes("intake", forwarded, work);
    std::printf("  the same message forwarded inside another: intake peak %6.0f MB  %.2f times\n",
                peak, peak / message);
    std::printf("goal: the intake's peak under 2 times the message\n");
    fs::remove_all(work);
    return 0;
}
