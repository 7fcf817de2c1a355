#pragma once

#include "IMAPErrorPrinter.h"
#include "mail/IMAPError.h"
#include "mail/IMAPTransport.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz::scripted_transport {

// A server in memory for the session tests. It answers each line the client
// writes by the last rule whose text starts the command (the line without its
// tag and CR LF); "{tag}" in an answer stands for the line's tag, and for the
// tag of the last tagged line when the line is untagged (DONE); a rule for the
// empty text answers only an empty line. Lines without
// a rule get a tagged BAD. Its answers, and bytes a test pushes, wait in a
// queue that `receive` hands out chunk by chunk, honouring the wait.
class Server {
public:
    explicit Server(std::string greeting = "* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n") {
        if (!greeting.empty()) {
            incoming_.push_back(std::move(greeting));
        }
    }

    void on(std::string command, std::string answer) {
        std::lock_guard guard(lock_);
        rules_.emplace_back(std::move(command), std::move(answer));
    }
    void push(std::string bytes) {
        std::lock_guard guard(lock_);
        incoming_.push_back(std::move(bytes));
        arrived_.notify_all();
    }
    // The server closes its side once the queue is empty.
    void hangUp() {
        std::lock_guard guard(lock_);
        hungUp_ = true;
        arrived_.notify_all();
    }
    std::vector<std::string> written() {
        std::lock_guard guard(lock_);
        return written_;
    }
    // Waits until the client has written a line starting with `text` after its tag.
    bool waitForCommand(const std::string& text,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock guard(lock_);
        return arrived_.wait_for(guard, timeout, [&] {
            for (const std::string& line : written_) {
                if (commandOf(line).starts_with(text)) {
                    return true;
                }
            }
            return false;
        });
    }

    bool opened = false;
    bool closed = false;
    int upgrades = 0;
    std::optional<IMAPError> upgradeFailure;

private:
    friend class Transport;

    static std::string commandOf(const std::string& line) {
        std::string text = line.substr(0, line.size() >= 2 ? line.size() - 2 : 0);
        const std::size_t blank = text.find(' ');
        return blank == std::string::npos ? text : text.substr(blank + 1);
    }

    void received(const std::string& line) {
        std::lock_guard guard(lock_);
        written_.push_back(line);
        const std::string text = line.substr(0, line.size() >= 2 ? line.size() - 2 : 0);
        const std::size_t blank = text.find(' ');
        std::string command = text;
        if (blank != std::string::npos) {
            lastTag_ = text.substr(0, blank);
            command = text.substr(blank + 1);
        }
        std::optional<std::string> answer;
        for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
            if (rule->first.empty() ? command.empty() : command.starts_with(rule->first)) {
                answer = rule->second;
                break;
            }
        }
        if (!answer) {
            answer = text.empty() ? "" : "{tag} BAD unknown\r\n";
        }
        for (std::size_t at = answer->find("{tag}"); at != std::string::npos;
             at = answer->find("{tag}")) {
            answer->replace(at, 5, lastTag_);
        }
        if (!answer->empty()) {
            incoming_.push_back(*answer);
        }
        arrived_.notify_all();
    }

    std::optional<std::string> next(std::chrono::milliseconds wait) {
        std::unique_lock guard(lock_);
        arrived_.wait_for(guard, wait, [&] { return !incoming_.empty() || hungUp_; });
        if (incoming_.empty()) {
            if (hungUp_) {
                return std::string();
            }
            return std::nullopt;
        }
        std::string chunk = std::move(incoming_.front());
        incoming_.pop_front();
        return chunk;
    }

    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<std::string> incoming_;
    std::vector<std::string> written_;
    std::vector<std::pair<std::string, std::string>> rules_;
    std::string lastTag_;
    bool hungUp_ = false;
};

class Transport : public IMAPTransport {
public:
    explicit Transport(std::shared_ptr<Server> server) : server_(std::move(server)) {}

    void open() override { server_->opened = true; }
    void send(std::string_view bytes) override { server_->received(std::string(bytes)); }
    std::optional<std::string> receive(std::chrono::milliseconds wait) override {
        return server_->next(wait);
    }
    void close() noexcept override { server_->closed = true; }
    void startTLS() override {
        ++server_->upgrades;
        if (server_->upgradeFailure) {
            throw *server_->upgradeFailure;
        }
    }

private:
    std::shared_ptr<Server> server_;
};

} // namespace rz::scripted_transport
