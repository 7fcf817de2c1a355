#include "core/Log.h"
#include "sign/PAdES.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace rz::PAdES {
namespace {

// Where the signing thread leaves its result; shared, so that a signing that
// outlives its caller's wait still has somewhere to write.
struct BlockingResult {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::optional<Signed> signedDocument;
    std::exception_ptr failure;
};

} // namespace

Signed signBlocking(DER::Bytes document, std::shared_ptr<const SigningIdentity> identity,
                    Request request, std::chrono::milliseconds timeLimit) {
    const auto result = std::make_shared<BlockingResult>();
    // A thread of its own: waiting for work queued behind the waiting thread
    // itself could never end.
    std::thread([result, document = std::move(document), identity = std::move(identity),
                 request = std::move(request)] {
        std::optional<Signed> made;
        std::exception_ptr failure;
        try {
            made = sign(document, *identity, request);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> guard(result->lock);
        result->signedDocument = std::move(made);
        result->failure = failure;
        result->done = true;
        result->finished.notify_all();
    }).detach();

    std::unique_lock<std::mutex> waiting(result->lock);
    if (!result->finished.wait_for(waiting, timeLimit, [&] { return result->done; })) {
        Log::note("PDF signing timed out", LogField::duration("limit", timeLimit));
        throw Failure::timedOut();
    }
    if (result->failure) {
        std::rethrow_exception(result->failure);
    }
    return std::move(*result->signedDocument);
}

} // namespace rz::PAdES
