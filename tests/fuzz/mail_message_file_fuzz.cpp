// Message files come from outside (dropped, watched, unpacked): the reader must
// never crash, stay within its bounds, and give text that is always UTF-8.
#include "mail/EmailBody.h"
#include "mail/MIMEWords.h"
#include "mail/MessageFile.h"
#include "mail/TransferDecoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unicode/utf8.h>

namespace {

// Reads the input as one message file and checks the result from the outside in: first the part
// lists and the limits reported, then the header and addresses, then each part with its decoded
// text. The part infos gathered on the way are used to choose a body, which is written out again
// as a message of its own. Input that gives no message ends the run early, without a failure.
bool isUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t index = 0;
    while (index < length) {
        UChar32 c = 0;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto message = rz::MessageFile::read(bytes);
    if (!message) {
        return 0;
    }
    require(message->parts.size() <= rz::MessageFile::maximumParts);
    // Parts are described past the bound only once the bound is reached.
    require(message->partsLeftOut.size() <= rz::MessageFile::maximumPartsLeftOut);
    require(message->partsLeftOut.empty() ||
            message->parts.size() == rz::MessageFile::maximumParts);
    // Parts are only counted once every listed place is taken, and then
    // the message says it went past its bound.
    require(message->partsNotListed == 0 ||
            (message->partsLeftOut.size() == rz::MessageFile::maximumPartsLeftOut &&
             std::find(message->limitsHit.begin(), message->limitsHit.end(),
                       rz::MessageFile::Limit::parts) != message->limitsHit.end()));
    // Strictly ascending order: sorted, and with no two neighbours equal, so a limit that was hit
    // many times is still listed once.
    require(std::is_sorted(message->limitsHit.begin(), message->limitsHit.end()) &&
            std::adjacent_find(message->limitsHit.begin(), message->limitsHit.end()) ==
                message->limitsHit.end());
    // Every view lies inside the bytes read: nothing was copied.
    require(message->header.empty() ||
            (message->header.data() >= data &&
             message->header.data() + message->header.size() <= data + size));
    require(message->header.size() <= size);
    require(!message->subject || isUtf8(*message->subject));
    for (const auto& address : message->to) {
        require(isUtf8(address.email) && (!address.name || isUtf8(*address.name)));
        require(address.email.find('@') != std::string::npos);
    }
    std::vector<rz::MIMEPart> infos;
    for (const auto& part : message->parts) {
        const rz::MIMEPart& info = part.info;
        // The size counts the bytes as they stand in the file, still transfer-encoded, not the
        // decoded length.
        require(info.size == static_cast<std::int64_t>(part.raw.size()));
        // An empty view is exempt because its data pointer need not lie inside the input.
        require(part.raw.empty() ||
                (part.raw.data() >= data && part.raw.data() + part.raw.size() <= data + size));
        require(!info.section.empty() && !info.type.empty() && !info.subtype.empty());
        require(!info.fileName || isUtf8(*info.fileName));
        require(isUtf8(info.type) && isUtf8(info.subtype) && isUtf8(info.encoding));
        try {
            const auto decoded = part.decoded();
            // Decoding may shrink a part or keep its length, but not grow it: base64 "QUJD" is 4
            // bytes and gives 3.
            require(decoded.size() <= part.raw.size());
            require(isUtf8(rz::EmailBody::string(decoded, info.charset)));
        } catch (const rz::TransferDecodingError&) {
        }
        // Stands after the try block so that a part whose decoding failed is added too; infos and
        // message->parts must keep the same indices for the body lookup below.
        infos.push_back(info);
    }
    if (const auto body = rz::EmailBody::bodyPart(infos)) {
        require(body->type == "text");
        // The position of the first info equal to the chosen body is also its index in
        // message->parts. A body that matches none gives an index one past the end, where at()
        // throws and the run fails.
        const auto& raw = message->parts
                              .at(static_cast<std::size_t>(
                                  std::find(infos.begin(), infos.end(), *body) - infos.begin()))
                              .raw;
        const auto single = rz::EmailBody::eml(message->header, *body, raw);
        require(single.size() >= raw.size());
    }
    // The subject may be absent or hold any characters, path separators included, and the name
    // must still be usable as a single file name.
    const std::string name = rz::EmailBody::pdfFileName(message->subject, "Email");
    require(isUtf8(name) && name.ends_with(".pdf"));
    require(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
    return 0;
}
