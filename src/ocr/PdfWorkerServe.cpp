// The worker's side of PdfWorker: the program that reads outside PDFs with
// poppler, one request at a time, under the limits the engine sets.

#include "ocr/PdfWorker.h"
#include "ocr/PdfWorkerWire.h"
#include "ocr/TextReader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <malloc.h>
#include <memory>
#include <new>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define RZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RZ_ADDRESS_SANITIZER 1
#endif
#endif

namespace rz {

namespace {

// The longest request: a PDF the reader takes (poppler's sizes are ints) with
// its budget.
constexpr std::uint64_t longestRequest = std::uint64_t{INT_MAX} + 64;

bool readFully(int socket, std::string& into, std::size_t count) {
    into.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const auto read = ::read(socket, into.data() + got, count - got);
        if (read > 0) {
            got += static_cast<std::size_t>(read);
        } else if (!(read < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

bool writeFully(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(socket, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (!(written < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

// The limits that hold for the worker's whole life: no core files, and an
// address space of PdfWorker::memoryBytes (not under the address sanitizer,
// which reserves far more than that for itself). Memory that runs out ends the
// worker with its own status.
void limitWorker() {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef RZ_ADDRESS_SANITIZER
    const rlimit memory{PdfWorker::memoryBytes, PdfWorker::memoryBytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
    std::set_new_handler([] { _exit(PdfWorker::outOfMemoryStatus); });
    // The heap is kept from one request to the next rather than handed back
    // to the system and faulted in again: that made reading a layer take
    // half as long again as the same reading in the engine's own process.
    // Setting these stops the C library from raising its threshold for
    // mapping large blocks of their own, so that is raised here too: else
    // every stream poppler decodes is mapped, faulted in and unmapped anew.
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 8 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    std::signal(SIGPIPE, SIG_IGN);
    // poppler reports every damaged part it meets; nobody reads them here.
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
}

// The next request may use this many more seconds of processor time; the
// kernel ends the worker (SIGXCPU) when it uses more.
void limitProcessorTime(std::int64_t seconds) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double used = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const auto limit = static_cast<rlim_t>(std::ceil(used)) +
                       static_cast<rlim_t>(std::clamp<std::int64_t>(seconds, 1, 3600));
    const rlimit processor{limit, RLIM_INFINITY};
    setrlimit(RLIMIT_CPU, &processor);
}

// The PDF of the last "open", with the bytes it reads from.
struct OpenDocument {
    std::string request;
    std::unique_ptr<poppler::document> document;
    // Made once its layer is asked for; gone before the document.
    std::unique_ptr<TextReader::LayerDocument> layers;
};

void answerOpen(OpenDocument& open, std::string request, PdfWorkerWire::Writer& answer) {
    open.layers.reset();
    open.document.reset();
    open.request = std::move(request);
    // The PDF follows the eight bytes of the budget.
    const std::string_view pdf = std::string_view(open.request).substr(8);
    if (pdf.size() <= static_cast<std::size_t>(INT_MAX)) {
        open.document.reset(
            poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    }
    const bool locked = open.document && open.document->is_locked();
    answer.byte(open.document ? 1 : 0);
    answer.byte(locked ? 1 : 0);
    // poppler builds no page tree without the password, so a locked document
    // must not be asked for its pages.
    answer.integer(open.document && !locked ? std::max(open.document->pages(), 0) : 0);
}

void answerLayer(OpenDocument& open, PdfWorkerWire::Writer& answer) {
    std::vector<TextPage> pages;
    if (open.document && !open.document->is_locked()) {
        const int count = std::max(open.document->pages(), 0);
        if (!open.layers) {
            open.layers = std::make_unique<TextReader::LayerDocument>(
                std::string_view(open.request).substr(8));
        }
        TextReader::LayerReading reading;
        for (int index = 0; index < count; ++index) {
            const std::unique_ptr<poppler::page> page(open.document->create_page(index));
            if (page) {
                pages.push_back(open.layers->page(
                    *page, index, static_cast<std::int64_t>(pages.size()), reading));
            }
        }
    }
    answer.integer(static_cast<std::int64_t>(pages.size()));
    for (const auto& page : pages) {
        answer.page(page);
    }
}

void answerRender(const OpenDocument& open, std::int64_t index, PdfWorkerWire::Writer& answer) {
    std::optional<TextReader::RenderedPage> rendered;
    if (open.document && !open.document->is_locked() && index >= 0 &&
        index < open.document->pages()) {
        const std::unique_ptr<poppler::page> page(
            open.document->create_page(static_cast<int>(index)));
        if (page) {
            rendered = TextReader::renderForRecognition(*page);
        }
    }
    answer.byte(rendered ? 1 : 0);
    if (rendered) {
        answer.rendered(*rendered);
    }
}

} // namespace

int PdfWorker::serve(int socket) {
    limitWorker();
    OpenDocument open;
    std::string head;
    std::string request;
    for (;;) {
        if (!readFully(socket, head, PdfWorkerWire::headerSize)) {
            return 0; // the engine is done with this worker
        }
        const auto header = PdfWorkerWire::readHeader(head);
        if (header.length < 8 || header.length > longestRequest ||
            !readFully(socket, request, static_cast<std::size_t>(header.length))) {
            return 1;
        }
        PdfWorkerWire::Reader arguments(request);
        limitProcessorTime(arguments.integer().value_or(1));
        PdfWorkerWire::Writer answer;
        switch (static_cast<PdfWorkerWire::Kind>(header.kind)) {
        case PdfWorkerWire::Kind::open:
            answerOpen(open, std::move(request), answer);
            break;
        case PdfWorkerWire::Kind::layer:
            answerLayer(open, answer);
            break;
        case PdfWorkerWire::Kind::render: {
            const auto index = arguments.integer();
            if (!index) {
                return 1;
            }
            answerRender(open, *index, answer);
            break;
        }
        default:
            return 1;
        }
        if (!writeFully(socket, PdfWorkerWire::header(static_cast<PdfWorkerWire::Kind>(header.kind),
                                                      answer.bytes().size())) ||
            !writeFully(socket, answer.bytes())) {
            return 1;
        }
    }
}

} // namespace rz
