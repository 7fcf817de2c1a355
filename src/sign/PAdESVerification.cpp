/*
 * Finds each "/ByteRange [" in the raw bytes of a PDF and reports on the signature it belongs to.
 * verify parses and bounds-checks the four numbers, then report hashes the signed spans, decodes
 * the hex between them and compares the result with what CMS::read found. When more than white
 * space follows the signed end, onlyAddsSignatures decides whether the later part merely signs
 * again, using normalised and annotations to compare rewritten objects with their signed form.
 * Nothing is kept between calls. The string views point into the caller's bytes, which must stay
 * alive throughout.
 */
#include "core/Localized.h"
#include "sign/CMS.h"
#include "sign/CertificateInfo.h"
#include "sign/Digest.h"
#include "sign/PAdESCompactDate.h"
#include "sign/PAdESReport.h"
#include "sign/PDFScan.h"
#include "sign/PDFStructure.h"

namespace rz::PAdES {
namespace {

using PDFScan::none;

std::string_view textOf(DER::ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The length of the white space at `at`.
std::size_t spaceRun(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && PDFScan::isSpace(text[end])) {
        ++end;
    }
    return end - at;
}

// Removes every match of a pattern that begins with `key`; `match` gives the
// length of the match at a position where the key stands, or 0.
template <class Match>
std::string removingAll(std::string_view text, std::string_view key, Match&& match) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find(key); at != none; at = text.find(key, at)) {
        const std::size_t length = match(text, at + key.size());
        // A zero length means the key stands here in another form: it stays in the text and the
        // search resumes one character on.
        if (length == 0) {
            ++at;
            continue;
        }
        kept.append(text.substr(copied, at - copied));
        // Leaves `at` and `copied` just past the match. With "a/Annots [1]b" the key is at 1 and
        // the length is 4, so `at` becomes 11, then 12, where "b" stands.
        at += key.size() + length - 1;
        copied = ++at;
    }
    kept.append(text.substr(copied));
    return kept;
}

// After the key: optional white space, "[", anything but "]", "]".
std::size_t inlineArray(std::string_view text, std::size_t at) {
    const std::size_t open = at + spaceRun(text, at);
    if (open >= text.size() || text[open] != '[') {
        return 0;
    }
    // The length counts from the end of the key, white space included: " [4 0 R]" gives 8.
    const std::size_t close = text.find(']', open);
    return close == none ? 0 : close + 1 - at;
}

// After the key: white space, digits.
std::size_t spacedNumber(std::string_view text, std::size_t at) {
    const std::size_t spaces = spaceRun(text, at);
    // At least one space is required, so digits that touch the key give 0 and the entry is kept.
    const std::size_t digits = spaces == 0 ? 0 : PDFScan::digitRun(text.substr(at + spaces));
    return digits == 0 ? 0 : spaces + digits;
}

// After the key: white space, digits, white space, "0", white space, "R".
std::size_t spacedReference(std::string_view text, std::size_t at) {
    // A failed spacedNumber leaves the cursor at its start, which the next test catches. For " 12
    // 0 R" the cursor moves 3 past the number, to 4 for the zero, to 6 for the "R", and the length
    // is 7.
    std::size_t cursor = at + spacedNumber(text, at);
    if (cursor == at) {
        return 0;
    }
    const std::size_t beforeZero = spaceRun(text, cursor);
    cursor += beforeZero;
    if (beforeZero == 0 || cursor >= text.size() || text[cursor] != '0') {
        return 0;
    }
    ++cursor;
    const std::size_t beforeR = spaceRun(text, cursor);
    cursor += beforeR;
    if (beforeR == 0 || cursor >= text.size() || text[cursor] != 'R') {
        return 0;
    }
    return cursor + 1 - at;
}

// After the key: optional white space, "<<", anything but ">", ">>".
std::size_t flatDictionary(std::string_view text, std::size_t at) {
    const std::size_t open = at + spaceRun(text, at);
    if (text.substr(open, 2) != "<<") {
        return 0;
    }
    const std::size_t close = text.find('>', open + 2);
    // The first ">" must begin ">>". A lone one, as in "<< /A <ab> >>", gives 0 and the whole
    // entry stays in the text.
    if (close == none || text.substr(close, 2) != ">>") {
        return 0;
    }
    return close + 2 - at;
}

// The first "/M (D:" followed by fourteen digits, as UTC.
std::optional<Instant> signingTime(std::string_view dictionary) {
    static constexpr std::string_view key = "/M (D:";
    for (std::size_t at = dictionary.find(key); at != none; at = dictionary.find(key, at + 1)) {
        // Near the end of the text substr returns fewer than fourteen characters, hence the size
        // test below. A match without fourteen digits is passed over and the search goes on.
        const std::string_view digits = dictionary.substr(at + key.size(), 14);
        if (digits.size() == 14 && PDFScan::digitRun(digits) == 14) {
            return parseCompact(digits);
        }
    }
    return std::nullopt;
}

// Gives a level only if the dictionary text names /DocMDP, and takes the single digit after the
// first "/P " that has one: "/P 2" gives 2. The space in the key keeps longer names such as
// "/Perms" from matching.
std::optional<std::int64_t> certificationLevel(std::string_view dictionary) {
    if (dictionary.find("/DocMDP") == none) {
        return std::nullopt;
    }
    for (std::size_t at = dictionary.find("/P "); at != none; at = dictionary.find("/P ", at + 1)) {
        if (at + 3 < dictionary.size() && PDFScan::isDigit(dictionary[at + 3])) {
            return dictionary[at + 3] - '0';
        }
    }
    return std::nullopt;
}

// The signature dictionary around the "/ByteRange [" at `at`: from the
// object header before it to the "endobj" after the contents.
std::string_view signatureDictionaryText(std::string_view text,
                                         const std::array<std::int64_t, 4>& ranges,
                                         std::size_t at) {
    // Clamped to 0 because the subtraction is unsigned and would wrap for a key near the start of
    // the file.
    const std::size_t windowStart = at < 2000 ? 0 : at - 2000;
    const std::size_t header = text.substr(windowStart, at - windowStart).rfind(" obj");
    // The nearest header before the key wins, and the 4 steps over " obj". With `at` 5000 the
    // window starts at 3000, and a header found at 1900 in it gives 4904. Without a header the
    // text starts up to 400 bytes before the key.
    const std::size_t start = header != none ? windowStart + header + 4 : (at < 400 ? 0 : at - 400);
    const auto second = static_cast<std::size_t>(ranges[2]);
    // substr throws if `second` lies beyond the text, so the ranges must have been checked first,
    // as verify does.
    const std::size_t found = text.substr(second, 4000).find("endobj");
    const std::size_t end = found != none ? second + found : std::min(second + 1200, text.size());
    // A key placed well after its own second range can put the end before the start. The empty
    // view avoids a wrapped length and leaves signing time and level unset.
    if (end < start) {
        return {};
    }
    return text.substr(start, end - start);
}

// Every object header of a later revision: a number at the start of a token,
// white space, the generation, white space and "obj".
struct Header {
    std::string_view number;
    std::string_view generation;
    // Offset just past "obj" in the searched text, where the object's body begins.
    std::size_t end = 0;
};

// Finds each "obj" and reads backwards from it. For "12 0 obj" it collects the generation "0",
// then the number "12", with `end` at 8. "endobj" drops out at once, as no white space stands
// before its "obj".
std::vector<Header> objectHeaders(std::string_view text) {
    std::vector<Header> headers;
    for (std::size_t at = text.find("obj"); at != none; at = text.find("obj", at + 1)) {
        std::size_t cursor = at;
        // Both lambdas move the shared cursor towards the start, so they must be called in the
        // reverse of the written order: space, generation, space, number.
        const auto spacesBack = [&] {
            const std::size_t from = cursor;
            while (cursor > 0 && PDFScan::isSpace(text[cursor - 1])) {
                --cursor;
            }
            return cursor < from;
        };
        const auto digitsBack = [&] {
            const std::size_t from = cursor;
            while (cursor > 0 && PDFScan::isDigit(text[cursor - 1])) {
                --cursor;
            }
            return text.substr(cursor, from - cursor);
        };
        if (!spacesBack()) {
            continue;
        }
        const std::string_view generation = digitsBack();
        if (generation.empty() || !spacesBack()) {
            continue;
        }
        const std::string_view number = digitsBack();
        // The number must start a token, so "x12 0 obj" isn't taken for object 12.
        if (number.empty() || (cursor > 0 && !PDFScan::isSpace(text[cursor - 1]) &&
                               !PDFScan::isDelimiter(text[cursor - 1]))) {
            continue;
        }
        headers.push_back({number, generation, at + 3});
    }
    return headers;
}

// The object numbers of the pages, in the order pageList gives them. Empty if the catalog or its
// /Pages reference can't be found.
std::vector<std::int64_t> pageNumbers(std::string_view text, std::int64_t root) {
    std::vector<std::int64_t> numbers;
    const std::optional<std::string> catalog = PDFStructure::object(root, text);
    const std::optional<std::int64_t> tree =
        catalog ? PDFStructure::reference("/Pages", *catalog) : std::nullopt;
    if (tree) {
        for (const PDFStructure::Object& page : PDFStructure::pageList(*tree, text)) {
            numbers.push_back(page.number);
        }
    }
    return numbers;
}

// Used when CMS::read throws: it keeps what was learned from the PDF text alone and marks the
// signature as not intact.
Report unreadableReport(std::optional<Instant> signedAt, std::optional<std::int64_t> docMDP,
                        bool whole, bool signedAfter) {
    Report report;
    report.signer = L("Unknown");
    report.issuer = "—";
    report.signedAt = signedAt;
    report.level = "—";
    report.docMDP = docMDP;
    report.coversWholeDocument = whole;
    report.onlySignedAfter = signedAfter;
    report.intact = false;
    report.problem = L("Signature unreadable: its data isn't a CMS signature");
    return report;
}

} // namespace

// The order of the tests matters: a broken signature outranks any remark about later revisions,
// and onlySignedAfter has meaning only when the signature doesn't cover the whole document.
std::string Report::integrityLine() const {
    if (!intact) {
        return problem.value_or(L("Signature invalid: hash mismatch"));
    }
    if (coversWholeDocument) {
        return L("Document has not changed since signing");
    }
    if (onlySignedAfter) {
        return L("Document has not changed since signing; signed again after it");
    }
    return L("A later revision exists after this signature");
}

std::vector<Report> verify(DER::ByteView bytes) {
    const std::string_view text = textOf(bytes);
    static constexpr std::string_view keyword = "/ByteRange [";
    std::vector<Report> reports;
    for (std::size_t at = text.find(keyword); at != none; at = text.find(keyword, at + 1)) {
        const std::size_t start = at + keyword.size();
        // The closing bracket must come within 80 characters. `close` counts from `start`, so it
        // is also the length of the text between the brackets.
        const std::size_t close = text.substr(start, 80).find(']');
        if (close == none) {
            continue;
        }
        const std::string_view inside = text.substr(start, close);
        if (std::any_of(inside.begin(), inside.end(),
                        [](char c) { return static_cast<unsigned char>(c) > 127; })) {
            continue;
        }
        std::vector<std::int64_t> numbers;
        std::size_t cursor = 0;
        while (cursor < inside.size()) {
            // With no further space, find returns the largest value and min turns it into the end
            // of the text. Repeated spaces give empty pieces, which are skipped.
            const std::size_t end = std::min(inside.find(' ', cursor), inside.size());
            if (end > cursor) {
                if (const std::optional<std::int64_t> number =
                        PDFScan::decimal(inside.substr(cursor, end - cursor))) {
                    numbers.push_back(*number);
                }
            }
            cursor = end + 1;
        }
        // report relies on these bounds for its casts, subtractions and spans. The last test
        // subtracts instead of adding so that huge numbers can't overflow: in a text of 1000, an
        // offset of 700 allows a length up to 300.
        if (numbers.size() != 4 || numbers[1] <= 0 || numbers[1] >= numbers[2] || numbers[3] < 0 ||
            numbers[2] > static_cast<std::int64_t>(text.size()) ||
            numbers[3] > static_cast<std::int64_t>(text.size()) - numbers[2]) {
            continue;
        }
        reports.push_back(report(bytes, {numbers[0], numbers[1], numbers[2], numbers[3]}, at));
    }
    return reports;
}

Report report(DER::ByteView bytes, const std::array<std::int64_t, 4>& ranges, std::size_t at) {
    const std::string_view text = textOf(bytes);
    const auto first = static_cast<std::size_t>(ranges[1]);
    const auto second = static_cast<std::size_t>(ranges[2]);
    const std::size_t signedEnd = second + static_cast<std::size_t>(ranges[3]);

    const std::string_view dictionary = signatureDictionaryText(text, ranges, at);
    const std::optional<Instant> signedAt = signingTime(dictionary);
    const std::optional<std::int64_t> docMDP = certificationLevel(dictionary);
    // The gap between the ranges holds the hex string with its delimiters, so its first and last
    // byte are dropped: 300 and 700 give 398 characters from 301. A gap of one byte would wrap the
    // length, hence the test.
    const DER::Bytes blob =
        second > first + 1 ? hexDecode(text.substr(first + 1, second - first - 2)) : DER::Bytes{};
    // The gap is left out of the hash, since the signature stored there can't cover itself.
    const DER::Bytes digest =
        Digest::sha256({bytes.subspan(0, first), bytes.subspan(second, signedEnd - second)});

    bool whole = true;
    bool signedAfter = false;
    // White space alone after the signed end still counts as covering the whole document.
    if (signedEnd != text.size() && !PDFScan::trimmed(text.substr(signedEnd)).empty()) {
        whole = false;
        signedAfter = onlyAddsSignatures(bytes, signedEnd);
    }

    CMS::Parsed parsed;
    try {
        // Catching here turns one undecodable signature into a report of its own, so verify goes
        // on to the others.
        parsed = CMS::read(blob);
    } catch (const std::exception&) {
        return unreadableReport(signedAt, docMDP, whole, signedAfter);
    }

    Report report;
    report.signer = L("Unknown");
    report.issuer = "—";
    if (parsed.certificate) {
        try {
            // Everything is read before the first field is set, so a failed read leaves the
            // defaults above untouched.
            const CertificateInfo info = CertificateInfo::read(*parsed.certificate);
            report.signer = info.subjectCN;
            report.organisation = info.subjectO;
            report.issuer = info.issuerCN;
            report.validTo = info.notAfter;
            report.fingerprint = info.fingerprint;
            report.selfSigned = info.isSelfSigned();
        } catch (const std::exception&) {
            // Without a readable certificate the report keeps its defaults.
        }
    }
    // A missing digest is treated like a wrong one. The digest is tested first, so changed bytes
    // are named as the cause even if the signature value fails too.
    if (!parsed.messageDigest || *parsed.messageDigest != digest) {
        report.problem = L("Document was changed after this signature: the bytes signed aren't "
                           "the bytes in the file");
    } else if (!parsed.signatureValid) {
        report.problem = L("Signature invalid: it doesn't match the signer's certificate");
    }
    if (parsed.timestamp) {
        report.timestamp = parsed.timestamp->time;
        report.timestampBy = parsed.timestamp->authority;
        report.level = "B-T";
    } else {
        report.level = "B-B";
    }
    // This is the /M entry of the dictionary, kept apart from the time in the timestamp.
    report.signedAt = signedAt;
    report.docMDP = docMDP;
    report.coversWholeDocument = whole;
    report.onlySignedAfter = signedAfter;
    // A later revision doesn't affect this flag; it shows only in the two flags above.
    report.intact = !report.problem;
    return report;
}

// Answers whether the bytes from `after` on only sign the document again. Whatever can't be read
// or matched with the signed revision gives false.
bool onlyAddsSignatures(DER::ByteView bytes, std::size_t after) {
    const std::string_view whole = textOf(bytes);
    if (after > whole.size()) {
        return false;
    }
    const std::string_view before = whole.substr(0, after);
    const std::string_view later = whole.substr(after);
    // Object and cross-reference streams can hold entries that this search of plain text wouldn't
    // see, so their presence is refused outright.
    if (later.find("/ByteRange") == none || later.find("/ObjStm") != none ||
        later.find("/XRef") != none) {
        return false;
    }

    // The last trailer of the signed part supplies the object count and the catalog that the later
    // part is measured against; 7 is the length of "trailer".
    const std::size_t keyword = before.rfind("trailer");
    const std::optional<std::string> trailer =
        keyword == none ? std::nullopt : PDFStructure::dictionary(before, keyword + 7);
    const std::optional<std::int64_t> size =
        trailer ? PDFStructure::integer("/Size", *trailer) : std::nullopt;
    const std::optional<std::int64_t> root =
        trailer ? PDFStructure::reference("/Root", *trailer) : std::nullopt;
    if (!size || !root) {
        return false;
    }

    for (const Header& header : objectHeaders(later)) {
        const std::optional<std::int64_t> number = PDFScan::decimal(header.number);
        if (!number || header.generation != "0") {
            return false;
        }
        // Numbers from /Size up are new objects and are skipped. With /Size 20, object 20 is new,
        // while object 19 must match its signed form.
        if (*number >= *size) {
            continue;
        }
        const std::size_t endobj = later.find("endobj", header.end);
        if (endobj == none) {
            return false;
        }
        const std::string_view body = later.substr(header.end, endobj - header.end);
        if (body.find("stream") != none) {
            return false;
        }
        const std::optional<std::string> dictionary = PDFStructure::dictionary(body, 0);
        // Looked up in the signed part alone, so that the rewritten object isn't compared with
        // itself.
        std::optional<std::string> old = PDFStructure::object(*number, before);
        // A signer that adds its widget to annotations or fields kept in an
        // object of their own writes that array into the dictionary it
        // rewrites: compared with the array the signed revision held.
        for (const std::string_view key : {"/Annots", "/Fields"}) {
            if (old) {
                if (auto inlined = PDFStructure::inlinedArray(*old, key, before)) {
                    old = std::move(inlined);
                }
            }
        }
        if (!dictionary || !old || normalised(*dictionary) != normalised(*old)) {
            return false;
        }
        // normalised strips inline /Annots arrays, so they are checked here: each old annotation
        // must remain, and an added one must be a signature widget.
        const std::set<std::int64_t> oldAnnotations = annotations(*old);
        const std::set<std::int64_t> newAnnotations = annotations(*dictionary);
        for (const std::int64_t annotation : oldAnnotations) {
            if (!newAnnotations.contains(annotation)) {
                return false;
            }
        }
        for (const std::int64_t annotation : newAnnotations) {
            if (oldAnnotations.contains(annotation)) {
                continue;
            }
            // Searched in the whole file, because a new widget may exist only in the later part.
            const std::optional<std::string> added = PDFStructure::object(annotation, whole);
            if (!added || added->find("/Widget") == none || added->find("/FT /Sig") == none) {
                return false;
            }
        }
    }

    // Later trailers keep the signed catalog: an update that points /Root at
    // a catalog of its own changes the document however few objects it
    // rewrites. And the pages are still the signed pages.
    bool laterTrailer = false;
    for (std::size_t at = later.find("trailer"); at != none; at = later.find("trailer", at + 7)) {
        const std::optional<std::string> laterDictionary = PDFStructure::dictionary(later, at + 7);
        if (!laterDictionary) {
            continue;
        }
        laterTrailer = true;
        // A trailer without a /Root gives an empty value, which differs from `root` and is refused
        // too.
        if (PDFStructure::reference("/Root", *laterDictionary) != root) {
            return false;
        }
    }
    if (!laterTrailer) {
        return false;
    }
    // The lists are compared in order, so an added, dropped or moved page gives false.
    return pageNumbers(whole, *root) == pageNumbers(before, *root);
}

// Strips the entries a further signature may alter, so that two dictionaries differing only there
// come out equal. Entries in another form, such as "/Annots 7 0 R", stay and count as a
// difference.
std::string normalised(std::string_view dictionary) {
    std::string text = removingAll(dictionary, "/Annots", inlineArray);
    text = removingAll(text, "/AcroForm", spacedReference);
    text = removingAll(text, "/Fields", inlineArray);
    text = removingAll(text, "/SigFlags", spacedNumber);
    text = removingAll(text, "/Perms", flatDictionary);
    // Collapsing must follow the removals, since each leaves the white space from both its sides:
    // "/Page /Annots [4 0 R] /Rotate 0" becomes "/Page /Rotate 0".
    std::string collapsed;
    collapsed.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t spaces = spaceRun(text, at);
        if (spaces > 0) {
            collapsed += ' ';
            at += spaces;
        } else {
            collapsed += text[at++];
        }
    }
    return std::string(PDFScan::trimmed(collapsed));
}

// Collects the object numbers referenced by inline /Annots arrays. An array kept in another object
// adds nothing, which is why onlyAddsSignatures inlines the old one first.
std::set<std::int64_t> annotations(std::string_view dictionary) {
    std::set<std::int64_t> numbers;
    static constexpr std::string_view key = "/Annots";
    for (std::size_t at = dictionary.find(key); at != none; at = dictionary.find(key, at + 1)) {
        const std::size_t length = inlineArray(dictionary, at + key.size());
        if (length == 0) {
            continue;
        }
        const std::string_view array = dictionary.substr(at + key.size(), length);
        const std::size_t open = array.find('[');
        // Passes on what lies between the brackets. For " [4 0 R]", size 8 with the bracket at 1,
        // that is 5 characters from 2: "4 0 R".
        PDFScan::eachReference(array.substr(open + 1, array.size() - open - 2),
                               [&](std::int64_t number) { numbers.insert(number); });
        // Every inline array counts: a dictionary that states /Annots twice
        // must not hide a second array behind its first.
    }
    return numbers;
}

} // namespace rz::PAdES
