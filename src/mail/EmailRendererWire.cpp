/*
 * Turns render requests and answers into bytes and back, for exchange between two processes.
 * Fields carry no names, so each reading function must take them in exactly the order and width in
 * which its writing counterpart puts them. The readers work on a message without its leading
 * length; framed adds that length, and announcedLength decodes it. Input that is cut short, has
 * bytes left over or holds an unknown flag or kind gives no value.
 */
#include "mail/EmailRendererWire.h"

#include <bit>
#include <cstring>

namespace rz::EmailRendererWire {
namespace {

// Writes the lowest byte first whatever the machine's own order: 300, or 0x12C, becomes 2C 01 and
// six zero bytes.
void putNumber(std::string& out, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void putText(std::string& out, std::string_view text) {
    putNumber(out, text.size());
    out.append(text);
}

// Sends the bit pattern, so the value arrives exactly, with no rounding through decimal text.
void putReal(std::string& out, double value) {
    putNumber(out, std::bit_cast<std::uint64_t>(value));
}

// Reads what the put functions wrote; every read fails once the bytes run
// out, and the reader remembers it.
class Reader {
public:
    // Keeps only a view, so the message must outlive the reader; text() hands out copies.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint8_t> byte() {
        const auto taken = take(1);
        return taken ? std::optional<std::uint8_t>(static_cast<std::uint8_t>((*taken)[0]))
                     : std::nullopt;
    }
    std::optional<std::uint64_t> number() {
        const auto taken = take(8);
        return taken ? std::optional<std::uint64_t>(announcedLength(*taken)) : std::nullopt;
    }
    std::optional<double> real() {
        const auto bits = number();
        return bits ? std::optional<double>(std::bit_cast<double>(*bits)) : std::nullopt;
    }
    std::optional<std::string> text() {
        const auto length = number();
        if (!length) {
            return std::nullopt;
        }
        const auto taken = take(*length);
        return taken ? std::optional<std::string>(*taken) : std::nullopt;
    }
    // False after a failed read as well as with bytes left over, so one test after the last read
    // covers both.
    bool atEnd() const { return !failed_ && bytes_.empty(); }
    bool failed() const { return failed_; }

private:
    std::optional<std::string_view> take(std::uint64_t count) {
        // A failure sticks: every later read fails too, which lets callers read a row of fields
        // and check once. The length is compared with what remains before anything is copied, so a
        // huge announced length costs no memory.
        if (failed_ || count > bytes_.size()) {
            failed_ = true;
            return std::nullopt;
        }
        const auto taken = bytes_.substr(0, count);
        bytes_.remove_prefix(count);
        return taken;
    }

    std::string_view bytes_;
    bool failed_ = false;
};

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string_view textOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// These values are the first byte of an answer, so changing one changes the format for both
// processes.
enum AnswerKind : std::uint8_t { renderedPDF = 'P', renderFailed = 'F' };

} // namespace

std::string framed(std::string_view message) {
    std::string out;
    putNumber(out, message.size());
    out.append(message);
    return out;
}

// Reads at most eight bytes, and missing high ones count as zero: 2C 01 gives 0x2C + 0x100 = 300.
// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the others.
std::uint64_t announcedLength(std::string_view lengthBytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8 && i < lengthBytes.size(); ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(lengthBytes[i])} << (8 * i);
    }
    return value;
}

std::string request(const Request& request) {
    const RenderableEmail& email = request.email;
    std::string out;
    putReal(out, request.viewWidth);
    putReal(out, request.timeout);
    putText(out, email.html);
    out.push_back(email.isPlainText ? 1 : 0);
    putText(out, email.from);
    putText(out, email.to);
    // The number follows even when there is no date, as 0, so the fields after it keep their
    // place. A count before the epoch passes through the unsigned form and gets its sign back in
    // readRequest.
    out.push_back(email.date ? 1 : 0);
    putNumber(out,
              email.date ? static_cast<std::uint64_t>(email.date->time_since_epoch().count()) : 0);
    putText(out, email.subject);
    out.push_back(email.paper == RenderableEmail::Paper::letter ? 1 : 0);
    putNumber(out, email.images.size());
    for (const auto& [id, image] : email.images) {
        putText(out, id);
        putText(out, image.mime);
        putText(out, textOf(image.data));
    }
    return out;
}

std::optional<Request> readRequest(std::string_view message) {
    Reader in(message);
    Request request;
    RenderableEmail& email = request.email;
    const auto width = in.real();
    const auto timeout = in.real();
    auto html = in.text();
    const auto plain = in.byte();
    auto from = in.text();
    auto to = in.text();
    const auto dated = in.byte();
    const auto date = in.number();
    auto subject = in.text();
    const auto letter = in.byte();
    const auto images = in.number();
    // The failure test must come first: only after it do the optionals surely hold values. A flag
    // other than 0 or 1 is refused, not taken as true.
    if (in.failed() || *plain > 1 || *dated > 1 || *letter > 1) {
        return std::nullopt;
    }
    request.viewWidth = *width;
    request.timeout = *timeout;
    email.html = std::move(*html);
    email.isPlainText = *plain == 1;
    email.from = std::move(*from);
    email.to = std::move(*to);
    if (*dated == 1) {
        email.date = Instant(Instant::duration(static_cast<std::int64_t>(*date)));
    }
    email.subject = std::move(*subject);
    email.paper = *letter == 1 ? RenderableEmail::Paper::letter : RenderableEmail::Paper::a4;
    // Each image takes at least its three lengths.
    if (*images > message.size() / 24) {
        return std::nullopt;
    }
    // The bound above ties the number of rounds to the message's size: 240 bytes can announce at
    // most 10 images. A repeated id overwrites the earlier image.
    for (std::uint64_t i = 0; i < *images; ++i) {
        auto id = in.text();
        auto mime = in.text();
        const auto data = in.text();
        if (in.failed()) {
            return std::nullopt;
        }
        email.images[std::move(*id)] = {std::move(*mime), bytesOf(*data)};
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
    return request;
}

// A PDF is written as its kind byte and the length-prefixed bytes, a failure as its kind byte, one
// byte for the case and the length-prefixed message.
std::string answer(const Answer& answer) {
    std::string out;
    if (const auto* pdf = std::get_if<std::vector<std::uint8_t>>(&answer)) {
        out.push_back(static_cast<char>(renderedPDF));
        putText(out, textOf(*pdf));
        return out;
    }
    const auto& failure = std::get<EmailRenderError>(answer);
    out.push_back(static_cast<char>(renderFailed));
    out.push_back(static_cast<char>(failure.errorCase()));
    putText(out, failure.message());
    return out;
}

std::optional<Answer> readAnswer(std::string_view message) {
    Reader in(message);
    const auto kind = in.byte();
    // An empty message leaves `kind` without a value, which equals neither kind, so it is refused
    // at the second test.
    if (kind == renderedPDF) {
        const auto pdf = in.text();
        if (!in.atEnd()) {
            return std::nullopt;
        }
        return Answer(bytesOf(*pdf));
    }
    if (kind != renderFailed) {
        return std::nullopt;
    }
    const auto which = in.byte();
    auto text = in.text();
    if (!in.atEnd()) {
        return std::nullopt;
    }
    // The byte is the enumerator's position (loadFailed is 0), so the order of Case is part of the
    // format. A number outside it matches no label and falls through to the final return.
    switch (static_cast<EmailRenderError::Case>(*which)) {
    case EmailRenderError::Case::loadFailed:
        return Answer(EmailRenderError::loadFailed(std::move(*text)));
    case EmailRenderError::Case::timedOut:
        return Answer(EmailRenderError::timedOut());
    case EmailRenderError::Case::empty:
        return Answer(EmailRenderError::empty());
    }
    return std::nullopt;
}

} // namespace rz::EmailRendererWire
