#include "model/SearchTyping.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <utility>

namespace rz {

namespace {

class QtTimerPendingCall final : public PendingCall {
public:
    QtTimerPendingCall(std::chrono::milliseconds delay, std::function<void()> call)
        : timer_(new QTimer) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [timer = timer_.data(), call] {
            timer->deleteLater();
            call();
        });
        timer_->start(delay);
    }
    ~QtTimerPendingCall() override { cancel(); }
    void cancel() override {
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
            timer_.clear();
        }
    }

private:
    QPointer<QTimer> timer_;
};

// The code point that starts at `text[at]` and its length; a byte that
// starts no valid sequence counts as itself, one byte long.
std::pair<char32_t, std::size_t> searchCodePoint(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) {
        return {0xFFFD, 1};
    }
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {0xFFFD, 1};
        }
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

bool isSearchSpace(char32_t c) {
    return c == U'\t' || c == U' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace

std::unique_ptr<PendingCall> QtDelayedCalls::after(std::chrono::milliseconds delay,
                                                   std::function<void()> call) {
    return std::make_unique<QtTimerPendingCall>(delay, std::move(call));
}

std::string trimmedSearch(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [c, length] = searchCodePoint(text, begin);
        if (!isSearchSpace(c)) {
            break;
        }
        begin += length;
    }
    // Walk forward to find where the trailing spaces begin: UTF-8 is read
    // from the front only.
    std::size_t end = begin;
    std::size_t at = begin;
    while (at < text.size()) {
        const auto [c, length] = searchCodePoint(text, at);
        at += length;
        if (!isSearchSpace(c)) {
            end = at;
        }
    }
    return std::string(text.substr(begin, end - begin));
}

std::map<std::string, std::string> searchSnippets(const std::vector<Search::Hit>& hits) {
    std::map<std::string, std::string> snippets;
    for (const auto& hit : hits) {
        if (hit.snippet) {
            snippets.try_emplace(hit.documentID, *hit.snippet);
        }
    }
    return snippets;
}

SearchTyping::SearchTyping(std::shared_ptr<DelayedCalls> delays) : delays_(std::move(delays)) {}

void SearchTyping::typed(const std::string& text, const std::optional<std::string>& searchedText,
                         std::function<void()> search) {
    cancel();
    if (searchedText == text) {
        return;
    }
    pending_ = delays_->after(delay, [this, search = std::move(search)] {
        pending_.reset();
        search();
    });
}

void SearchTyping::setDelays(std::shared_ptr<DelayedCalls> delays) {
    cancel();
    delays_ = std::move(delays);
}

void SearchTyping::cancel() {
    if (pending_) {
        pending_->cancel();
        pending_.reset();
    }
}

} // namespace rz
