#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace rz::testing {

// A server or tool that a test starts as a child process. Its standard output
// is collected line by line; its standard error is passed through. The
// destructor stops it (SIGTERM, then SIGKILL) and waits for it, so no peer
// outlives its test.
class PeerProcess {
public:
    explicit PeerProcess(std::vector<std::string> arguments);
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess();

    // The first line so far or within the timeout that starts with `prefix`,
    // without the prefix; absent when none came.
    std::optional<std::string>
    waitForLine(const std::string& prefix,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Every line so far.
    std::vector<std::string> lines();
    // The lines that start with `prefix`, without it, once there are at least
    // `count` of them or the timeout has passed.
    std::vector<std::string>
    linesStartingWith(const std::string& prefix, std::size_t count = 0,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    void collect(int descriptor);

    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
};

// Runs a command to its end and gives its exit status; fails the test on a
// status other than 0 when `mustSucceed`.
int runCommand(const std::vector<std::string>& arguments, bool mustSucceed = true);

// Runs this very test program again inside a private keyring session:
// gnome-keyring-daemon in its own D-Bus session, unlocked with a test
// password, with home and runtime folders in a temporary folder, so that the
// user's own keyring is never reached. Only the tests matching `filter` run
// there, with `sessionVariable` set to "1" so they know where they are. Gives
// the run's exit status (90: no keyring daemon started).
int runInPrivateKeyringSession(const std::string& sessionVariable, const std::string& filter);
// The same with the home folder given, so that a later session started on
// it finds the keyring the earlier one kept (one computer seen twice), and
// with further environment entries ("NAME=value") for the tests inside.
int runInKeyringSessionAt(const std::filesystem::path& home, const std::string& sessionVariable,
                          const std::string& filter,
                          const std::vector<std::string>& environment = {});

// What a session of its own is started with. The script, run by `sh -c` with
// a password, a program and a test filter as $1 to $3, starts
// gnome-keyring-daemon unlocked with that password (exit 90 when it cannot)
// and runs the program's tests matching the filter. sessionHome() lays out
// the home folder's data, config, cache and private runtime folders and gives
// the environment entries that point at them.
extern const char* const keyringSessionScript;
std::vector<std::string> sessionHome(const std::filesystem::path& home);

// A new empty folder under the system's temporary folder, removed with its content
// by the destructor. Named apart from the support helpers' TemporaryFolder,
// whose members differ, so that one program may link both.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);

// A test authority ("ca"), a second one nobody trusts ("rogue-ca"), and server
// certificates made with the openssl command: "good" for `serverNames` (a
// subjectAltName list such as "DNS:imap.test") signed by the authority,
// "wrong-name" for another name, "untrusted" for `serverNames` signed by the
// rogue authority. P-256 keys, valid two days.
class TestCertificates {
public:
    explicit TestCertificates(const std::string& serverNames);
    std::string certificate(const std::string& name) const { return folder_.file(name + ".pem"); }
    std::string key(const std::string& name) const { return folder_.file(name + ".key"); }
    const std::string& anchorPem() const { return anchorPem_; }

private:
    void make(const std::string& name, const std::vector<std::string>& extra) const;
    void makeServer(const std::string& name, const std::string& authority,
                    const std::string& names) const;

    ScratchFolder folder_;
    std::string anchorPem_;
};

} // namespace rz::testing
