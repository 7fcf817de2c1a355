/*
 * Reads, moves out and prints parsed response values; each accessor looks at the kind first and
 * gives an absent or empty result on a mismatch, so callers can probe a value without checking its
 * kind.
 */
#include "mail/IMAPValue.h"

#include "mail/MailText.h"

#include <charconv>

namespace rz {

std::optional<std::string> IMAPValue::text() const {
    switch (kind_) {
    case Kind::atom:
        return bytes_;
    case Kind::string:
        return MailText::lossyUtf8(bytes_);
    case Kind::list:
    case Kind::nil:
        break;
    }
    return std::nullopt;
}

const std::vector<IMAPValue>& IMAPValue::items() const {
    // The reference returned for other kinds must outlive the call, hence one shared empty vector.
    static const std::vector<IMAPValue> none;
    return kind_ == Kind::list ? items_ : none;
}

std::optional<std::uint64_t> IMAPValue::number() const {
    if (kind_ != Kind::atom && kind_ != Kind::string) {
        return std::nullopt;
    }
    std::string_view digits = bytes_;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be used up, so "12a" and a number beyond 64 bits are absent. "+7" gives
    // 7 and "-0" gives 0, but "-5" is absent.
    if (error != std::errc() || end != digits.data() + digits.size() || (negative && value != 0)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string_view> IMAPValue::data() const {
    if (kind_ == Kind::atom || kind_ == Kind::string) {
        return std::string_view(bytes_);
    }
    return std::nullopt;
}

std::string IMAPValue::takeData() && {
    return std::move(bytes_);
}

std::vector<IMAPValue> IMAPValue::takeItems() && {
    return kind_ == Kind::list ? std::move(items_) : std::vector<IMAPValue>();
}

std::string IMAPValue::description() const {
    switch (kind_) {
    case Kind::atom:
        return bytes_;
    case Kind::string:
        // The cut comes before the decoding, so a character split at byte 60 is printed as a
        // replacement character instead of leaving broken UTF-8.
        return "\"" + MailText::lossyUtf8(std::string_view(bytes_).substr(0, 60)) + "\"";
    case Kind::list: {
        std::string text = "(";
        for (std::size_t i = 0; i < items_.size(); ++i) {
            text += (i == 0 ? "" : " ") + items_[i].description();
        }
        return text + ")";
    }
    case Kind::nil:
        break;
    }
    return "NIL";
}

} // namespace rz
