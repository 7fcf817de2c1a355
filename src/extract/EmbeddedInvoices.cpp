/*
 * Walks a PDF's attachments for the first one that has an accepted name and parses as XML, and
 * hands it back with a guessed profile label. The visitor in `find` tests names before decoding
 * any content, so unrelated attachments cost no decoding. The profile guess is a plain text search
 * in a window after the guideline element, not a reading of the XML tree, and a missing label does
 * not stop the attachment from being returned.
 */
#include "extract/EmbeddedInvoices.h"

#include "extract/ExpatParser.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <utility>

namespace rz::EmbeddedInvoices {
namespace {

// The window after the guideline element in which the profile is looked for,
// in user-perceived characters.
constexpr int profileWindow = 600;

// The root locale keeps the result independent of the machine's language; under Turkish rules "I"
// would not become "i" and "FACTUR-X.XML" could miss its match.
std::string lowerCased(const std::string& text) {
    std::string lower;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
}

// Without namespace processing an undeclared prefix does not count against the document here. No
// handlers are set, so only the parse result matters.
bool isWellFormedXML(std::span<const std::uint8_t> bytes) {
    ExpatParser parser(false);
    return parser.parseAll(bytes);
}

bool isValidUTF8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        // Four bytes are the longest UTF-8 sequence, so the cap loses nothing and keeps the length
        // within ICU's 32-bit type. A sequence cut off by the end of the input gives a negative
        // `c`.
        auto length = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - i, 4));
        std::int32_t offset = 0;
        UChar32 c = 0;
        U8_NEXT(bytes.data() + i, offset, length, c);
        if (c < 0) {
            return false;
        }
        i += static_cast<std::size_t>(offset);
    }
    return true;
}

} // namespace

const std::set<std::string, std::less<>>& names() {
    static const std::set<std::string, std::less<>> accepted = {
        "factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml"};
    return accepted;
}

std::optional<EmbeddedInvoice> find(std::span<const std::uint8_t> pdf) {
    std::optional<EmbeddedInvoice> found;
    EmbeddedFileTree::walk(pdf.data(), pdf.size(), [&](EmbeddedFileTree::Entry& entry) {
        std::string name = lowerCased(entry.fileName().value_or(entry.key()));
        // The key counts on its own: key "factur-x.xml" with file name "Invoice.xml" is accepted,
        // and the result then carries "invoice.xml".
        if (!names().contains(name) && !names().contains(lowerCased(entry.key()))) {
            return false;
        }
        auto content = entry.content();
        if (!content || !isWellFormedXML(*content)) {
            return false; // passed over: a later attachment may still serve
        }
        // The guess has to be taken before the next line moves the bytes away.
        auto guessed = profile(*content);
        found = EmbeddedInvoice{std::move(name), std::move(*content), std::move(guessed)};
        return true;
    });
    return found;
}

std::optional<std::string> profile(std::span<const std::uint8_t> xml) {
    // ICU would turn broken bytes into replacement characters and carry on, so the check comes
    // first to give no label instead.
    if (!isValidUTF8(xml)) {
        return std::nullopt;
    }
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(reinterpret_cast<const char*>(xml.data()),
                         static_cast<std::int32_t>(std::min<std::size_t>(xml.size(), INT32_MAX))));
    // Lowering the whole text once makes the element name and the label fragments below match in
    // any letter case; all offsets from here on refer to this lowered text.
    text.toLower(icu::Locale::getRoot());
    static const icu::UnicodeString element =
        icu::UnicodeString::fromUTF8("guidelinespecifieddocumentcontextparameter");
    std::int32_t at = text.indexOf(element);
    if (at < 0) {
        return std::nullopt;
    }
    std::int32_t start = at + element.length();

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::int32_t end = start;
    if (U_SUCCESS(status)) {
        characters->setText(text);
        // Each round moves `end` one character further, so a text that ends within the window is
        // taken to its end. With nothing after the element, `end` stays at `start` and the window
        // is empty.
        std::int32_t boundary = characters->following(start);
        for (int counted = 0; counted < profileWindow && boundary != icu::BreakIterator::DONE;
             ++counted) {
            end = boundary;
            boundary = characters->next();
        }
    } else {
        end = std::min(text.length(), start + profileWindow);
    }
    // The window borrows the buffer of `text`, which must stay alive and unchanged while it is
    // searched.
    icu::UnicodeString window = text.tempSubStringBetween(start, end);

    // Identifiers that name both the EN 16931 core and an extension get the
    // extension's label, and "basicwl" also contains ":basic".
    static constexpr std::array<std::pair<const char*, const char*>, 6> labels = {{
        {"xrechnung", "XRECHNUNG"},
        {"extended", "EXTENDED"},
        {"basicwl", "BASIC WL"},
        {":basic", "BASIC"},
        {"minimum", "MINIMUM"},
        {"en16931", "EN16931"},
    }};
    // Order in the table decides, not position in the window: an identifier with "en16931" early
    // and "xrechnung" later gives "XRECHNUNG".
    for (const auto& [fragment, label] : labels) {
        if (window.indexOf(icu::UnicodeString::fromUTF8(fragment)) >= 0) {
            return std::string(label);
        }
    }
    return std::nullopt;
}

} // namespace rz::EmbeddedInvoices
