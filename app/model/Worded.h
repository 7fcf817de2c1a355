#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace rz {

// A text for people that is kept as how to word it rather than as words: it
// is worded again each time it is read, so that one kept on screen (a
// report, a banner) follows a change of the interface language or digits.
// The wording keeps what it needs as data (counts, names, codes). A text
// that comes already worded (a message made elsewhere) is kept as it is.
class Worded {
public:
    Worded() = default;
    Worded(std::string words) : fixed_(std::move(words)) {}
    Worded(const char* words) : fixed_(words) {}
    static Worded of(std::function<std::string()> wording) {
        Worded worded;
        worded.wording_ = std::make_shared<const std::function<std::string()>>(std::move(wording));
        return worded;
    }

    // The words in the interface language of the moment.
    std::string text() const { return wording_ ? (*wording_)() : fixed_; }

    // Two texts are the same when they read the same now.
    bool operator==(const Worded& other) const { return text() == other.text(); }

private:
    std::string fixed_;
    std::shared_ptr<const std::function<std::string()>> wording_;
};

} // namespace rz
