/*
 * Starts child programs with fork and execvp and gives tests their output or exit status. A
 * PeerProcess hands the read end of a pipe to its own reader thread, which appends finished lines
 * under a mutex and wakes waiting callers; those search the same list under the same mutex.
 * runCommand instead blocks until the child has ended, and both the keyring sessions and the test
 * certificates are built on it.
 */
#include "PeerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace rz::testing {
namespace {

// The result points into the strings' own buffers, so `arguments` must outlive it and stay
// unchanged until execvp. The closing null is how execvp finds the end: two arguments give three
// entries.
std::vector<char*> argvOf(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// Polls every 20 ms, as waitpid has no timeout of its own. True also means the exit status has
// been collected, so the pid may be reused and must not be signalled again.
bool reaped(pid_t pid, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

PeerProcess::PeerProcess(std::vector<std::string> arguments) {
    int pipeEnds[2];
    // Close-on-exec keeps other children started meanwhile from holding the write end open, which
    // would delay the end of file. The copy dup2 makes lacks the flag, so the child's standard
    // output survives execvp.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Built before the fork so that the child need not allocate: another thread may hold the
    // allocator's lock at that moment, and in the child nobody would release it.
    std::vector<char*> argv = argvOf(arguments);
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        execvp(argv[0], argv.data());
        // Reached only when execvp failed. _exit skips exit handlers and the flushing of stdio
        // buffers copied from the test program, which would otherwise print twice.
        _exit(127);
    }
    // While the parent kept its own write end, the reader would never see end of file and the join
    // in the destructor would hang.
    close(pipeEnds[1]);
    reader_ = std::thread([this, descriptor = pipeEnds[0]] { collect(descriptor); });
}

PeerProcess::~PeerProcess() {
    // A pid of -1 passed to kill would signal every process the user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        if (!reaped(pid_, std::chrono::seconds(3))) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (reader_.joinable()) {
        reader_.join(); // the pipe closes when the child has gone
    }
}

// Runs on the reader thread and owns `descriptor`. `pending` carries an unfinished line over to
// the next read: "wor" followed by "ds a\nli" stores "words a" and keeps "li". Text after the last
// newline is not stored.
void PeerProcess::collect(int descriptor) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of file; any negative count other than an interrupted read ends the
        // collection too.
        if (count <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            pending.erase(0, end + 1);
            // Only `lines_` is shared, so the lock is taken for each finished line and never held
            // during read.
            std::lock_guard guard(mutex_);
            lines_.push_back(std::move(line));
            arrived_.notify_all();
        }
    }
    close(descriptor);
}

std::optional<std::string> PeerProcess::waitForLine(const std::string& prefix,
                                                    std::chrono::milliseconds timeout) {
    // A count of 1 ends the wait at the first match, and `found` keeps arrival order, so its front
    // is the oldest matching line.
    std::vector<std::string> found = linesStartingWith(prefix, 1, timeout);
    if (found.empty()) {
        return std::nullopt;
    }
    return std::move(found.front());
}

std::vector<std::string> PeerProcess::lines() {
    std::lock_guard guard(mutex_);
    return lines_;
}

std::vector<std::string> PeerProcess::linesStartingWith(const std::string& prefix,
                                                        std::size_t count,
                                                        std::chrono::milliseconds timeout) {
    std::unique_lock guard(mutex_);
    std::vector<std::string> found;
    // The predicate runs under the lock, first before any waiting and once more at the timeout. A
    // count of 0 therefore returns at once with what is there, and a timeout returns the fewer
    // lines found. Each call searches from the start, hence the clear, without which matches would
    // repeat.
    arrived_.wait_for(guard, timeout, [&] {
        found.clear();
        for (const std::string& line : lines_) {
            if (line.starts_with(prefix)) {
                found.push_back(line.substr(prefix.size()));
            }
        }
        return found.size() >= count;
    });
    return found;
}

int runCommand(const std::vector<std::string>& arguments, bool mustSucceed) {
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv = argvOf(copy);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1; one whose program could not be
    // started gives 127.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (mustSucceed) {
        EXPECT_EQ(code, 0) << "command failed: " << arguments.front();
    }
    return code;
}

int runInPrivateKeyringSession(const std::string& sessionVariable, const std::string& filter) {
    // Lives until the session's command has ended, because runCommand waits for it; only then is
    // the home removed.
    const ScratchFolder home;
    return runInKeyringSessionAt(home.path(), sessionVariable, filter);
}

int runInKeyringSessionAt(const std::filesystem::path& home, const std::string& sessionVariable,
                          const std::string& filter, const std::vector<std::string>& environment) {
    namespace fs = std::filesystem;
    // env wants its -u options first, then the assignments, then the command. Dropping these
    // variables keeps the programs inside from finding the user's desktop or session bus.
    std::vector<std::string> command{
        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "DBUS_SESSION_BUS_ADDRESS"};
    const std::vector<std::string> homeEntries = sessionHome(home);
    command.insert(command.end(), homeEntries.begin(), homeEntries.end());
    command.insert(command.end(), environment.begin(), environment.end());
    // The "sh" after the script becomes $0, so the password is $1. The link is read here because
    // inside the shell /proc/self/exe would name the shell. When the 180 seconds run out, timeout
    // gives status 124.
    command.insert(command.end(), {sessionVariable + "=1", "timeout", "180", "dbus-run-session",
                                   "--", "sh", "-c", keyringSessionScript, "sh", "test password",
                                   fs::read_symlink("/proc/self/exe").string(), filter});
    return runCommand(command, false);
}

// printf adds no newline, which would otherwise become part of the password. exec replaces the
// shell, so the test program's status becomes the script's.
const char* const keyringSessionScript =
    "printf '%s' \"$1\" | gnome-keyring-daemon --daemonize --unlock --components=secrets "
    ">/dev/null || exit 90\n"
    "exec \"$2\" --gtest_filter=\"$3\"\n";

std::vector<std::string> sessionHome(const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    for (const char* folder : {"data", "config", "cache", "runtime"}) {
        // Folders that exist already are no error, so a second session can start on the same home.
        fs::create_directories(home / folder);
    }
    fs::permissions(home / "runtime", fs::perms::owner_all);
    return {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_RUNTIME_DIR=" + (home / "runtime").string()};
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rz-peer-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so `pattern` then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    std::ostringstream content;
    content << input.rdbuf();
    return content.str();
}

TestCertificates::TestCertificates(const std::string& serverNames) {
    // Both authorities come first, since signing a server certificate reads their certificate and
    // key files.
    make("ca", {});
    make("rogue-ca", {});
    makeServer("good", "ca", serverNames);
    makeServer("wrong-name", "ca", "DNS:other.test");
    makeServer("untrusted", "rogue-ca", serverNames);
    anchorPem_ = readFile(folder_.file("ca.pem"));
}

// A P-256 key and a certificate for it, self-signed unless `extra` names an issuer.
void TestCertificates::make(const std::string& name, const std::vector<std::string>& extra) const {
    // -nodes leaves the key unencrypted, so a server can load it without a passphrase.
    std::vector<std::string> arguments = {"openssl",
                                          "req",
                                          "-x509",
                                          "-newkey",
                                          "ec",
                                          "-pkeyopt",
                                          "ec_paramgen_curve:P-256",
                                          "-nodes",
                                          "-keyout",
                                          key(name),
                                          "-out",
                                          certificate(name),
                                          "-subj",
                                          "/CN=" + name,
                                          "-days",
                                          "2"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    runCommand(arguments);
}

void TestCertificates::makeServer(const std::string& name, const std::string& authority,
                                  const std::string& names) const {
    // "DNS:imap.test" becomes "subjectAltName=DNS:imap.test". CA:FALSE is stated because openssl's
    // usual configuration marks certificates from req -x509 as authorities.
    make(name, {"-CA", certificate(authority), "-CAkey", key(authority), "-addext",
                "subjectAltName=" + names, "-addext", "basicConstraints=critical,CA:FALSE"});
}

} // namespace rz::testing
