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

// Signing threads still running, among them signings whose callers stopped
// waiting.
class RunningSignings {
public:
    // Never destroyed: a signing may still finish while the process exits.
    static RunningSignings& shared() {
        static auto* running = new RunningSignings();
        return *running;
    }

    void started() {
        const std::lock_guard<std::mutex> guard(lock_);
        ++count_;
    }

    void finished() {
        const std::lock_guard<std::mutex> guard(lock_);
        --count_;
        none_.notify_all();
    }

    bool waitUntilNone(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> waiting(lock_);
        return none_.wait_for(waiting, limit, [&] { return count_ == 0; });
    }

private:
    std::mutex lock_;
    std::condition_variable none_;
    int count_ = 0;
};

} // namespace

Signed signBlocking(DER::Bytes document, std::shared_ptr<const SigningIdentity> identity,
                    Request request, std::chrono::milliseconds timeLimit) {
    const auto result = std::make_shared<BlockingResult>();
    // A thread of its own: waiting for work queued behind the waiting thread
    // itself could never end.
    auto& running = RunningSignings::shared();
    running.started();
    std::thread signing;
    try {
        signing = std::thread([sharedResult = result, document = std::move(document),
                               identity = std::move(identity), request = std::move(request),
                               &running]() mutable {
            {
                // Everything the signing holds is let go before it counts as
                // finished: the last reference to a key frees it in the crypto library.
                const auto ownedDocument = std::move(document);
                const auto ownedIdentity = std::move(identity);
                const auto ownedRequest = std::move(request);
                const auto ownedResult = std::move(sharedResult);
                std::optional<Signed> made;
                std::exception_ptr failure;
                try {
                    made = sign(ownedDocument, *ownedIdentity, ownedRequest);
                } catch (...) {
                    failure = std::current_exception();
                }
                const std::lock_guard<std::mutex> guard(ownedResult->lock);
                ownedResult->signedDocument = std::move(made);
                ownedResult->failure = failure;
                ownedResult->done = true;
                ownedResult->finished.notify_all();
            }
            running.finished();
        });
    } catch (...) {
        running.finished();
        throw;
    }
    signing.detach();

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

bool waitForRunningSignings(std::chrono::milliseconds limit) {
    return RunningSignings::shared().waitUntilNone(limit);
}

} // namespace rz::PAdES
