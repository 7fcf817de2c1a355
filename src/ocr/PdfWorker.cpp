#include "ocr/PdfWorker.h"

#include "core/WorkerSocket.h"
#include "ocr/PdfWorkerWire.h"
#include "ocr/TextReader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rz {

// One worker process and our end of its socket (non-blocking, closed on exec).
struct PdfWorker::Process {
    pid_t pid = -1;
    int socket = -1;
    // Files it has opened: a worker is retired after workerUses, so that what
    // poppler leaks on damaged files cannot pile up.
    int uses = 0;

    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // Whether it is still there to answer: an idle worker never speaks, so a
    // socket with something to read has been closed by its end.
    bool alive() const;
    // Stops the worker and waits for it: -1 when it could not be waited for,
    // else its wait status. A worker that closed its end by itself is given
    // a moment to finish ending, so that its own status tells why.
    int end(bool ending = false);
    ~Process() { end(); }
};

namespace {

using Clock = std::chrono::steady_clock;
using Wire = PdfWorkerWire::Kind;

constexpr int workerUses = 64;
// The longest answers: a page rendered for recognition is at most 4,000
// pixels a side; the layer of a file is its text with boxes.
constexpr std::size_t renderAnswerBytes = std::size_t{4000} * 4000 * 3 + 4096;
constexpr std::size_t layerAnswerBytes = std::size_t{1} << 30;

std::filesystem::path workerProgram() {
    return WorkerSocket::besideThisProgram("rizozazez-pdf-worker", RZ_PDF_WORKER);
}

TextReaderError unreadable(TextReaderError::Reason reason) {
    return TextReaderError::unreadable(reason);
}

std::unique_ptr<PdfWorker::Process> startWorker() {
    const auto started = WorkerSocket::start(workerProgram());
    if (!started) {
        throw unreadable(TextReaderError::Reason::readerFailed);
    }
    auto process = std::make_unique<PdfWorker::Process>();
    process->pid = started->pid;
    process->socket = started->socket;
    return process;
}

std::mutex& poolLock() {
    static std::mutex lock;
    return lock;
}

// Idle workers, kept for the life of the program; they end when it does,
// their sockets closing.
std::vector<std::unique_ptr<PdfWorker::Process>>& idleWorkers() {
    static auto* idle = new std::vector<std::unique_ptr<PdfWorker::Process>>();
    return *idle;
}

std::unique_ptr<PdfWorker::Process> takeWorker() {
    {
        const std::lock_guard guard(poolLock());
        auto& idle = idleWorkers();
        while (!idle.empty()) {
            auto process = std::move(idle.back());
            idle.pop_back();
            if (process->alive()) {
                return process;
            }
        }
    }
    return startWorker();
}

void giveBackWorker(std::unique_ptr<PdfWorker::Process> process) {
    if (!process || process->uses >= workerUses) {
        return;
    }
    const std::lock_guard guard(poolLock());
    auto& idle = idleWorkers();
    if (idle.size() < std::max(std::thread::hardware_concurrency(), 1U)) {
        idle.push_back(std::move(process));
    }
}

// Whether all bytes went out before the deadline (and the worker lived).
bool sendAll(int socket, std::string_view bytes, Clock::time_point deadline) {
    return WorkerSocket::send(socket, bytes, deadline) == WorkerSocket::Transfer::done;
}

// Exactly `count` bytes; false when the worker closed or the deadline passed.
bool receiveAll(int socket, std::string& into, std::size_t count, Clock::time_point deadline) {
    return WorkerSocket::receive(socket, into, count, deadline) == WorkerSocket::Transfer::done;
}

TextReaderError::Reason reasonOf(int status, bool late) {
    if (late || (status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
        return TextReaderError::Reason::tookTooLong;
    }
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == PdfWorker::outOfMemoryStatus) {
        return TextReaderError::Reason::neededTooMuchMemory;
    }
    return TextReaderError::Reason::readerFailed;
}

} // namespace

bool PdfWorker::Process::alive() const {
    pollfd idle{socket, POLLIN, 0};
    return socket >= 0 && pid > 0 && poll(&idle, 1, 0) == 0;
}

int PdfWorker::Process::end(bool ending) {
    if (socket >= 0) {
        close(socket);
        socket = -1;
    }
    if (pid <= 0) {
        return -1;
    }
    // A worker that has already ended keeps its status until it is waited
    // for; one that has not is stopped now.
    int status = 0;
    pid_t waited = waitpid(pid, &status, WNOHANG);
    for (int tries = 0; ending && waited == 0 && tries < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        waited = waitpid(pid, &status, WNOHANG);
    }
    if (waited == 0) {
        kill(pid, SIGKILL);
        while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
    }
    pid = -1;
    return waited > 0 ? status : -1;
}

namespace {

// One question to the worker and its answer, under a budget of processor
// seconds. On any failure the worker is ended and the reason thrown.
std::string ask(std::unique_ptr<PdfWorker::Process>& process, Wire kind, int budgetSeconds,
                std::string_view arguments, std::string_view tail, std::size_t answerLimit) {
    if (!process) {
        throw unreadable(TextReaderError::Reason::readerFailed);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(3 * budgetSeconds + 2);
    PdfWorkerWire::Writer budget;
    budget.integer(budgetSeconds);
    std::string head = PdfWorkerWire::header(kind, 8 + arguments.size() + tail.size());
    head += budget.bytes();
    head += arguments;
    std::string answerHead;
    std::string answer;
    bool answered = sendAll(process->socket, head, deadline) &&
                    sendAll(process->socket, tail, deadline) &&
                    receiveAll(process->socket, answerHead, PdfWorkerWire::headerSize, deadline);
    if (answered) {
        const auto header = PdfWorkerWire::readHeader(answerHead);
        answered = header.kind == static_cast<std::uint8_t>(kind) && header.length <= answerLimit &&
                   receiveAll(process->socket, answer, header.length, deadline);
    }
    if (!answered) {
        const bool late = Clock::now() >= deadline;
        const int status = process->end(!late);
        process.reset();
        throw unreadable(reasonOf(status, late));
    }
    return answer;
}

// An answer that does not read as it should: the worker is not to be trusted
// any more.
[[noreturn]] void malformedAnswer(std::unique_ptr<PdfWorker::Process>& process) {
    process.reset();
    throw unreadable(TextReaderError::Reason::readerFailed);
}

} // namespace

PdfWorker::PdfWorker(std::unique_ptr<Process> process) : process_(std::move(process)) {}

PdfWorker::PdfWorker(PdfWorker&& other) noexcept = default;
PdfWorker& PdfWorker::operator=(PdfWorker&& other) noexcept = default;

PdfWorker::~PdfWorker() {
    giveBackWorker(std::move(process_));
}

PdfWorker PdfWorker::open(std::string_view pdf) {
    PdfWorker worker(takeWorker());
    ++worker.process_->uses;
    const auto answer = ask(worker.process_, Wire::open, openSeconds, {}, pdf, 64);
    PdfWorkerWire::Reader reader(answer);
    const auto opened = reader.byte();
    const auto locked = reader.byte();
    const auto pages = reader.integer();
    if (!reader.atEnd() || *pages < 0) {
        malformedAnswer(worker.process_);
    }
    if (*opened == 0) {
        throw TextReaderError(TextReaderError::Case::notAPDF);
    }
    worker.locked_ = *locked != 0;
    worker.pageCount_ = *pages;
    return worker;
}

std::vector<TextPage> PdfWorker::layerPages() {
    const double seconds = std::min<double>(
        layerMostSeconds, layerSeconds + layerSecondsPerPage * static_cast<double>(pageCount_));
    const auto answer =
        ask(process_, Wire::layer, static_cast<int>(std::ceil(seconds)), {}, {}, layerAnswerBytes);
    PdfWorkerWire::Reader reader(answer);
    const auto count = reader.integer();
    std::vector<TextPage> pages;
    for (std::int64_t i = 0; count && i < *count && !reader.failed(); ++i) {
        if (auto page = reader.page()) {
            pages.push_back(std::move(*page));
        }
    }
    if (!count || *count < 0 || !reader.atEnd()) {
        malformedAnswer(process_);
    }
    return pages;
}

std::optional<TextReader::RenderedPage> PdfWorker::render(std::int64_t index) {
    PdfWorkerWire::Writer arguments;
    arguments.integer(index);
    const auto answer =
        ask(process_, Wire::render, renderSeconds, arguments.bytes(), {}, renderAnswerBytes);
    PdfWorkerWire::Reader reader(answer);
    const auto present = reader.byte();
    std::optional<TextReader::RenderedPage> page;
    if (present && *present != 0) {
        page = reader.rendered();
    }
    if (!present || !reader.atEnd()) {
        malformedAnswer(process_);
    }
    return page;
}

} // namespace rz
