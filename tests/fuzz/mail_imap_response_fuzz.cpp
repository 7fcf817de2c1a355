// What an IMAP server sends is outside data: cutting it into responses and
// parsing them must never crash, must stay within the buffer's bounds however
// the bytes are chunked, and must give the same responses for any chunking.
#include "mail/FetchInterpreter.h"
#include "mail/IMAPError.h"
#include "mail/ResponseBuffer.h"
#include "mail/ResponseParser.h"
#include "mail/UTF7.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unicode/utf8.h>
#include <vector>

namespace {

// Cuts one byte stream into responses twice, once in a single append and once in small chunks, and
// compares the two lists. The responses of the single-append run then go through the parser, and
// untagged ones also through the FETCH interpreter, with the texts they yield tested for valid
// UTF-8. A broken expectation calls abort(), which the fuzzer records as a crash.
bool isUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t index = 0;
    while (index < length) {
        UChar32 c = 0;
        // U8_NEXT moves index past the sequence it reads and sets c negative when that sequence is
        // ill-formed, so the loop needs no step of its own.
        U8_NEXT(bytes, index, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void visit(const rz::IMAPValue& value) {
    if (const auto text = value.text()) {
        require(isUtf8(*text));
        // Runs on every text found, so the decoder must give UTF-8 even for input that was never
        // UTF-7.
        require(isUtf8(rz::UTF7::decode(*text)));
    }
    for (const rz::IMAPValue& item : value.items()) {
        visit(item);
    }
}

void read(const std::string& response) {
    rz::IMAPResponse parsed;
    try {
        parsed = rz::ResponseParser::parse(response);
    } catch (const rz::IMAPError& error) {
        // Refusing a response is fine, but an IMAPError of another case aborts, and an exception
        // of another type is not caught here and ends the run.
        require(error.errorCase() == rz::IMAPError::Case::protocolError);
        return;
    }
    if (const auto* untagged = std::get_if<rz::IMAPResponse::Untagged>(&parsed.value)) {
        for (const rz::IMAPValue& value : untagged->values) {
            visit(value);
            require(isUtf8(value.description()));
        }
        if (const auto items = rz::FetchInterpreter::items(untagged->values)) {
            if (const auto summary = rz::FetchInterpreter::summary(*items)) {
                require(summary->size >= 0);
                for (const rz::MIMEPart& part : summary->parts) {
                    require(!part.section.empty() && part.size >= 0);
                    require(isUtf8(part.type) && isUtf8(part.subtype) && isUtf8(part.encoding));
                }
                if (summary->envelope) {
                    for (const rz::Address& address : summary->envelope->from) {
                        require(isUtf8(address.email));
                    }
                }
            }
        }
    } else if (const auto* tagged = std::get_if<rz::IMAPResponse::Tagged>(&parsed.value)) {
        require(isUtf8(tagged->tag) && isUtf8(tagged->status) && isUtf8(tagged->text));
    }
}

// Every response of `stream` fed in chunks of `chunk` bytes; stops at a bound.
std::vector<std::string> cut(std::string_view stream, std::size_t chunk, bool& bounded) {
    rz::ResponseBuffer buffer;
    std::vector<std::string> responses;
    bounded = false;
    try {
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            buffer.append(stream.substr(at, chunk));
            // One append can complete several responses, so the buffer is drained before the next
            // chunk goes in.
            while (auto response = buffer.next()) {
                require(response->size() <= rz::ResponseBuffer::maximumResponseSize);
                require(response->ends_with("\r\n"));
                responses.push_back(std::move(*response));
            }
        }
    } catch (const rz::IMAPError& error) {
        require(error.errorCase() == rz::IMAPError::Case::protocolError);
        bounded = true;
    }
    return responses;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Gives 1 to 17, for example 4 for a first byte of 20 (20 % 17 = 3); a step of 0 would keep
    // the loop in cut() from advancing.
    const std::size_t chunk = 1 + data[0] % 17;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool boundedWhole = false;
    bool boundedChunked = false;
    const auto whole = cut(stream, stream.size() + 1, boundedWhole);
    const auto chunked = cut(stream, chunk, boundedChunked);
    // A cut that ended in an error returns just the responses gathered before the throw, and the
    // two runs may stop at different places, so the lists are comparable only when both reached
    // the end.
    if (!boundedWhole && !boundedChunked) {
        require(whole == chunked);
    }
    for (const std::string& response : whole) {
        read(response);
    }
    return 0;
}
