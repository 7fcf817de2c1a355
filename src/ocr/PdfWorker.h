#pragma once

#include "ocr/TextDocument.h"
#include "ocr/TextRecognition.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rz {

// A PDF from outside open in a worker process of its own, which reads it with
// poppler under a budget. poppler can spend hours and gigabytes recovering a
// damaged file, and no call into it can be stopped; the worker can: it runs
// each request under a limit of processor time, its memory is capped, and the
// engine kills it when an answer is late. The file then ends as
// TextReaderError::unreadable with its reason, and the engine goes on.
//
// Workers are separate programs ("rizozazez-pdf-worker", installed beside the
// program that runs the engine), started on first use and kept for the next
// file while they stay healthy, so an ordinary file pays a round trip, not a
// process start. One object serves one thread at a time; any number may be
// open at once.
class PdfWorker {
public:
    // The budget of every request, in seconds of the worker's processor time,
    // and of its memory. An answer is late after three times its processor
    // budget and two seconds more: by then the worker is stuck, not busy.
    static constexpr int openSeconds = 10;
    // The text layer of a whole file: a base and a share a page, at most
    // layerMostSeconds (an ordinary page takes milliseconds).
    static constexpr int layerSeconds = 5;
    static constexpr double layerSecondsPerPage = 0.25;
    static constexpr int layerMostSeconds = 120;
    // One page rendered for recognition.
    static constexpr int renderSeconds = 20;
    // The worker's address space.
    static constexpr std::size_t memoryBytes = std::size_t{1536} << 20;

    // The PDF opened in a worker. Throws TextReaderError::notAPDF when poppler
    // cannot open the bytes, TextReaderError::unreadable when the worker
    // fails, passes its budget or cannot be started.
    static PdfWorker open(std::string_view pdf);

    PdfWorker(PdfWorker&& other) noexcept;
    PdfWorker& operator=(PdfWorker&& other) noexcept;
    // Gives a healthy worker back for the next file.
    ~PdfWorker();

    // Password-protected: nothing more can be read.
    bool locked() const { return locked_; }
    // The pages the file has (0 when locked).
    std::int64_t pageCount() const { return pageCount_; }

    // TextReader::layerPage() of every page there is, in order, each indexed
    // by its place in the list (a page poppler cannot make is left out).
    // Throws TextReaderError::unreadable as open() does; the worker is then
    // gone, and so is every later request's answer.
    std::vector<TextPage> layerPages();

    // renderForRecognition() of the page at this index; absent when it cannot
    // be rendered. Throws as layerPages() does.
    std::optional<TextReader::RenderedPage> render(std::int64_t index);

    // The loop of the worker program: answers the requests arriving on the
    // socket until it closes. Returns the program's exit status.
    static int serve(int socket);

    // The exit status of a worker whose memory ran out.
    static constexpr int outOfMemoryStatus = 3;

    // One worker process (defined where it is used).
    struct Process;

private:
    explicit PdfWorker(std::unique_ptr<Process> process);

    std::unique_ptr<Process> process_;
    bool locked_ = false;
    std::int64_t pageCount_ = 0;
};

} // namespace rz
