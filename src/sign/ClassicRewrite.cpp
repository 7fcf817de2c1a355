#include "sign/ClassicRewrite.h"

#include "core/Log.h"
#include "core/LogField.h"
#include "sign/PAdESFailure.h"
#include "sign/PDFNewestRevision.h"
#include "sign/PDFStructure.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rz::ClassicRewrite {
namespace {

constexpr std::string_view rewriteRefused = "the document couldn't be rewritten as a classic PDF";

// A memory-only file, numbered 10 or above so that it never already sits
// where the child expects it (dup2 onto itself would keep close-on-exec).
class MemoryFile {
public:
    MemoryFile() {
        const int made = ::memfd_create("rz-classic-rewrite", MFD_CLOEXEC);
        if (made >= 0) {
            fd_ = ::fcntl(made, F_DUPFD_CLOEXEC, 10);
            ::close(made);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int fd() const { return fd_; }

    bool write(DER::ByteView bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    std::optional<DER::Bytes> read() const {
        DER::Bytes bytes;
        unsigned char chunk[65536];
        off_t at = 0;
        while (true) {
            const ssize_t got = ::pread(fd_, chunk, sizeof chunk, at);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return std::nullopt;
            }
            if (got == 0) {
                return bytes;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
            at += got;
        }
    }

private:
    int fd_ = -1;
};

// Waits for the child until `limit`, stopping it past that; its exit status,
// or nothing when it had to be stopped.
std::optional<int> awaitChild(pid_t child, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        if (done < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            Log::note("PDF rewrite stopped at its time limit");
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool needed(DER::ByteView bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const PDFNewestRevision::Facts facts = PDFNewestRevision::read(text);
    if (!facts.opens || facts.encrypted) {
        return false;
    }
    try {
        const PDFStructure structure = PDFStructure::read(bytes);
        return facts.crossReferenceStream || facts.root != structure.catalog.number;
    } catch (const PAdES::Failure& failure) {
        return failure.errorCase() == PAdES::Failure::Case::structure;
    }
}

DER::Bytes rewrite(DER::ByteView bytes, std::chrono::milliseconds limit) {
    const MemoryFile input;
    const MemoryFile output;
    if (input.fd() < 0 || output.fd() < 0 || !input.write(bytes)) {
        throw PAdES::Failure::structure(std::string(rewriteRefused));
    }
    // Fixed words only: the child reads descriptor 3 and writes descriptor 4.
    std::string program = "qpdf";
    std::string streams = "--object-streams=disable";
    std::string from = "/dev/fd/3";
    std::string to = "/dev/fd/4";
    char* const arguments[] = {program.data(), streams.data(), from.data(), to.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, input.fd(), 3);
    posix_spawn_file_actions_adddup2(&actions, output.fd(), 4);
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        Log::note("PDF rewrite not started", LogField::count("errno", spawned));
        throw PAdES::Failure::structure(std::string(rewriteRefused));
    }
    // qpdf ends with 3 when it wrote the file but had warnings to give.
    const std::optional<int> status = awaitChild(child, limit);
    if (!status || (*status != 0 && *status != 3)) {
        Log::note("PDF rewrite failed", LogField::count("status", status.value_or(-1)));
        throw PAdES::Failure::structure(std::string(rewriteRefused));
    }
    std::optional<DER::Bytes> written = output.read();
    if (!written || written->empty()) {
        throw PAdES::Failure::structure(std::string(rewriteRefused));
    }
    return std::move(*written);
}

} // namespace rz::ClassicRewrite
