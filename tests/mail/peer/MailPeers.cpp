/*
 * Provides the servers' side of the mail tests: certificates made with openssl, and a private
 * Dovecot that listens on loopback and keeps its files in its own folder. The Dovecot constructor
 * writes the configuration, starts the master process and returns once a login check has
 * succeeded. After that, mailboxes are created, filled and listed through doveadm with the same
 * configuration, except that `store` writes Maildir files directly. When the tests run as root,
 * the server and its tools run as nobody, so files made for them have to change owner first.
 */
#include "MailPeers.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rz::mail_peers {

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream output(path, std::ios::binary);
    output << text;
}

// Uses lchown below the root, so that a symbolic link changes owner itself and not the file it
// points to. A failure is recorded and the walk goes on.
void giveTree(const std::filesystem::path& root, uid_t uid, gid_t gid) {
    if (chown(root.c_str(), uid, gid) != 0) {
        ADD_FAILURE() << "chown failed: " << root;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (lchown(entry.path().c_str(), uid, gid) != 0) {
            ADD_FAILURE() << "chown failed: " << entry.path();
        }
    }
}

// The Maildir++ folder of a mailbox whose name is plain ASCII.
std::string maildirOf(const std::string& mailbox) {
    // INBOX is the Maildir itself, and the other mailboxes are folders in it with a leading dot:
    // "Archives 2024" lives in ".Archives 2024".
    return mailbox == "INBOX" ? std::string() : "." + mailbox;
}

// Creates a self-signed authority and a server certificate signed by it, both valid for two days.
// The authority has to be made first, as the second run reads its certificate and key.
TestAuthority::TestAuthority() {
    const auto make = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"openssl",
                                              "req",
                                              "-x509",
                                              "-newkey",
                                              "ec",
                                              "-pkeyopt",
                                              "ec_paramgen_curve:P-256",
                                              "-nodes",
                                              "-keyout",
                                              folder_.file(name + ".key"),
                                              "-out",
                                              folder_.file(name + ".pem"),
                                              "-subj",
                                              "/CN=" + name,
                                              "-days",
                                              "2"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        testing::runCommand(arguments);
    };
    make("authority", {});
    make("server", {"-CA", folder_.file("authority.pem"), "-CAkey", folder_.file("authority.key"),
                    "-addext", std::string("subjectAltName=DNS:") + serverName, "-addext",
                    "basicConstraints=critical,CA:FALSE"});
    anchorPem_ = testing::readFile(folder_.file("authority.pem"));
}

// Runs a program and collects its standard output; standard error is not redirected. The pipe is
// read to its end before waitpid, because a child that fills the pipe would otherwise block while
// the parent waits for it to exit.
CommandResult capture(const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    // execvp takes pointers to writable characters, so the strings are copied. This happens before
    // the fork, so the child has nothing to allocate before it starts the program.
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copy) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        execvp(argv[0], argv.data());
        // Reached only if execvp failed. _exit leaves the parent's exit handlers and copied output
        // buffers alone, and 127 is the shell's code for a command not found.
        _exit(127);
    }
    // As long as the parent held this end open, its read would never see the end of the output.
    close(ends[1]);
    CommandResult result;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(ends[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program killed by a signal counts as failed, like one with a nonzero exit code.
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// Binds to port 0, lets the system choose a free port, reads it back and releases it. Another
// process can take the port before Dovecot does, which the repeated attempts in the constructor
// allow for. Returns 0 if binding fails.
int freeLoopbackPort() {
    const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(descriptor);
    return port;
}

// Throws std::runtime_error if there is no suitable account or if three attempts to start fail. A
// non-empty `tokenInfoURL` adds sign-in with OAuth tokens.
Dovecot::Dovecot(const TestAuthority& authority, const std::string& tokenInfoURL) {
    uid_ = getuid();
    gid_ = getgid();
    if (geteuid() == 0) {
        // Dovecot refuses to run its login processes as root.
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            throw std::runtime_error("no user nobody to run Dovecot as");
        }
        // Copied at once, because the getpwuid call below may reuse the static record that
        // `nobody` points to.
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        dropPrivileges_ = true;
    }
    const passwd* account = getpwuid(uid_);
    const group* team = getgrgid(gid_);
    if (account == nullptr || team == nullptr) {
        throw std::runtime_error("the user running Dovecot has no name");
    }
    const std::string root = folder_.path();
    for (const char* sub : {"run", "state", "home"}) {
        std::filesystem::create_directories(root + "/" + sub);
    }
    std::filesystem::copy_file(authority.certificate(), root + "/server.pem");
    std::filesystem::copy_file(authority.key(), root + "/server.key");
    // The fields are user, password, uid, gid, an empty comment, home folder and shell. Both the
    // password and the user lookup read this file, and the ~ in mail_location stands for the home
    // folder given here.
    writeTextFile(root + "/passwd", std::string(user) + ":{PLAIN}" + password + ":" +
                                        std::to_string(uid_) + ":" + std::to_string(gid_) +
                                        "::" + root + "/home::\n");
    configuration_ = root + "/dovecot.conf";
    std::string signIn = "auth_mechanisms = plain login\n"
                         "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " +
                         root + "/passwd\n}\n";
    // Each passdb is limited to its own mechanisms: tokens go to the OAuth driver, while plain and
    // login still use the password file. The login check in `start` needs the latter.
    if (!tokenInfoURL.empty()) {
        writeTextFile(root + "/oauth2.conf.ext",
                      "tokeninfo_url = " + tokenInfoURL + "\nusername_attribute = email\n");
        // Refused tokens are answered at once.
        signIn = "auth_failure_delay = 0\n"
                 "auth_mechanisms = plain login xoauth2 oauthbearer\n"
                 "passdb {\n  driver = oauth2\n  mechanisms = xoauth2 oauthbearer\n  args = " +
                 root +
                 "/oauth2.conf.ext\n}\n"
                 "passdb {\n  driver = passwd-file\n  mechanisms = plain login\n"
                 "  args = scheme=PLAIN " +
                 root + "/passwd\n}\n";
    }
    if (dropPrivileges_) {
        giveTree(root, uid_, gid_);
        chmod(root.c_str(), 0755);
    }
    // Each attempt picks new ports and rewrites the configuration, so a port lost to another
    // process costs one attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        tlsPort_ = freeLoopbackPort();
        plainPort_ = freeLoopbackPort();
        const std::string name = account->pw_name;
        const std::string groupName = team->gr_name;
        // One account serves as the internal user, the login user and the mail owner, and the
        // chroot settings are emptied, because a master without root rights can neither change
        // user nor call chroot. The first valid uid and gid are lowered to that account, as
        // Dovecot refuses mail users below them. The process id in the instance name keeps
        // parallel runs apart.
        writeTextFile(configuration_,
                      "protocols = imap\n"
                      "listen = 127.0.0.1\n"
                      "base_dir = " +
                          root +
                          "/run\n"
                          "state_dir = " +
                          root +
                          "/state\n"
                          "instance_name = rz-imap-test-" +
                          std::to_string(getpid()) +
                          "\n"
                          "log_path = " +
                          root +
                          "/dovecot.log\n"
                          "default_internal_user = " +
                          name +
                          "\n"
                          "default_internal_group = " +
                          groupName +
                          "\n"
                          "default_login_user = " +
                          name +
                          "\n"
                          "first_valid_uid = " +
                          std::to_string(uid_) +
                          "\n"
                          "first_valid_gid = " +
                          std::to_string(gid_) +
                          "\n"
                          "ssl = required\n"
                          "ssl_min_protocol = TLSv1.2\n"
                          "ssl_cert = <" +
                          root +
                          "/server.pem\n"
                          "ssl_key = <" +
                          root + "/server.key\n" + signIn +
                          "userdb {\n  driver = passwd-file\n  args = " + root +
                          "/passwd\n}\n"
                          "mail_location = maildir:~/Maildir\n"
                          "mail_max_userip_connections = 50\n"
                          "service imap-login {\n"
                          "  inet_listener imap {\n    address = 127.0.0.1\n    port = " +
                          std::to_string(plainPort_) +
                          "\n  }\n"
                          "  inet_listener imaps {\n    address = 127.0.0.1\n    port = " +
                          std::to_string(tlsPort_) +
                          "\n    ssl = yes\n  }\n"
                          "  chroot =\n"
                          "}\n"
                          "service anvil {\n  chroot =\n}\n");
        // The configuration was written after the first handover and still belongs to root.
        if (dropPrivileges_) {
            giveTree(root, uid_, gid_);
        }
        if (start()) {
            return;
        }
        // Stops the failed master before the next attempt, which uses the same run and state
        // folders.
        process_.reset();
    }
    throw std::runtime_error("Dovecot did not start:\n" + log());
}

Dovecot::~Dovecot() {
    process_.reset(); // stops the master, which stops its processes
}

// Puts setpriv in front of the command when the tests run as root. setpriv replaces itself with
// the program, so the process that was started is the program itself and no wrapper stays in
// between. Root's supplementary groups are dropped as well.
std::vector<std::string> Dovecot::asServerUser(std::vector<std::string> arguments) const {
    if (!dropPrivileges_) {
        return arguments;
    }
    std::vector<std::string> wrapped = {"setpriv", "--reuid=" + std::to_string(uid_),
                                        "--regid=" + std::to_string(gid_), "--clear-groups"};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return wrapped;
}

// Waits up to 20 seconds for a real login check to succeed, since an existing socket does not yet
// prove that authentication works. Gives up early when the log reports a fatal error. With -F the
// master stays in the foreground, so it remains the child that `process_` controls.
bool Dovecot::start() {
    // Arrival days are compared in the server's zone; the tests count them in UTC.
    process_ = std::make_unique<testing::PeerProcess>(
        asServerUser({"env", "TZ=UTC", "dovecot", "-F", "-c", configuration_}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Asking before the authentication socket exists only fills the output with errors.
        if (!std::filesystem::exists(folder_.file("run/auth-client"))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        const CommandResult check = doveadm({"auth", "test", user, password});
        if (check.succeeded) {
            return true;
        }
        if (log().find("Fatal") != std::string::npos) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The -c option points doveadm at this instance and not at a Dovecot installed on the computer.
CommandResult Dovecot::doveadm(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"doveadm", "-c", configuration_});
    return capture(asServerUser(std::move(arguments)));
}

void Dovecot::createMailbox(const std::string& name) const {
    const CommandResult result = doveadm({"mailbox", "create", "-u", user, name});
    EXPECT_TRUE(result.succeeded) << "mailbox create " << name << "\n" << log();
}

// Hands one message to `doveadm save`, which reads it from standard input. The file has the same
// name each time, so deliveries must follow one another and not overlap.
void Dovecot::deliver(const std::string& mailbox, const std::string& message) const {
    const std::string file = folder_.file("delivery.eml");
    writeTextFile(file, message);
    if (dropPrivileges_ && chown(file.c_str(), uid_, gid_) != 0) {
        ADD_FAILURE() << "chown failed: " << file;
    }
    // The shell is there for the redirection. "deliver" becomes its $0 and the rest become "$@",
    // so a mailbox name with spaces or non-ASCII letters arrives as one argument without quoting.
    std::vector<std::string> arguments = {"sh",           "-c",      "exec \"$@\" < " + file,
                                          "deliver",      "doveadm", "-c",
                                          configuration_, "save",    "-u",
                                          user,           "-m",      mailbox};
    const CommandResult result = capture(asServerUser(arguments));
    EXPECT_TRUE(result.succeeded) << "save into " << mailbox << "\n" << log();
    std::filesystem::remove(file);
}

// Requires an existing mailbox with a plain ASCII name. The assertion on the folder leaves this
// function, not the calling test.
void Dovecot::store(const std::string& mailbox, const std::vector<StoredMessage>& messages) const {
    const std::filesystem::path folder =
        std::filesystem::path(folder_.path()) / "home" / "Maildir" / maildirOf(mailbox) / "cur";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const StoredMessage& message = messages[i];
        // Index 21 of the archive becomes "1673006460.M21P1.rz-imap-test,S=", then the size, then
        // ":2,FS". The index keeps names distinct when arrival times are equal, S= states the size
        // in bytes, and the letters after "2," are the flags.
        const std::string name = std::to_string(message.arrival) + ".M" + std::to_string(i) +
                                 "P1.rz-imap-test,S=" + std::to_string(message.bytes.size()) +
                                 ":2," + message.flags;
        const std::filesystem::path path = folder / name;
        writeTextFile(path, message.bytes);
        // A Maildir message's arrival time is its file's modification time.
        const timeval times[2] = {{static_cast<time_t>(message.arrival), 0},
                                  {static_cast<time_t>(message.arrival), 0}};
        // Has to follow the write, which sets the modification time to the present.
        utimes(path.c_str(), times);
        if (dropPrivileges_ && chown(path.c_str(), uid_, gid_) != 0) {
            ADD_FAILURE() << "chown failed: " << path;
        }
    }
}

// Returns Dovecot's own account of the mailboxes as text that can be compared as a whole. The
// first listing shows messages that were moved, removed or flagged differently. The second adds
// the counters, so a flag set and cleared again still shows through highestmodseq.
std::string Dovecot::view() const {
    const CommandResult messages =
        doveadm({"-f", "flow", "fetch", "-u", user, "mailbox uid guid flags", "ALL"});
    const CommandResult counters = doveadm({"-f", "flow", "mailbox", "status", "-u", user,
                                            "messages uidnext uidvalidity highestmodseq", "*"});
    EXPECT_TRUE(messages.succeeded && counters.succeeded) << log();
    return messages.output + counters.output;
}

std::string Dovecot::log() const {
    return testing::readFile(folder_.file("dovecot.log"));
}

} // namespace rz::mail_peers
