#include "core/Localized.h"
#include "core/Log.h"
#include "sign/CMS.h"
#include "sign/ClassicRewrite.h"
#include "sign/Digest.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"
#include "sign/PDFNewestRevision.h"
#include "sign/PDFScan.h"
#include "sign/PDFStructure.h"
#include "sign/TimeText.h"

#include <algorithm>
#include <map>
#include <fmt/format.h>
#include <unicode/utf8.h>

namespace rz::PAdES {
namespace {

// The byte-range numbers are written with ten digits.
constexpr std::int64_t largestSignedFile = 9'999'999'999;

constexpr Lock locks[] = {Lock::final, Lock::signatures, Lock::annotations};

struct UpdateObject {
    std::int64_t number = 0;
    std::string dictionary;
    std::optional<DER::Bytes> stream;
};

std::string rectangleText(const PageRect& rect) {
    return fmt::format("[{:.2f} {:.2f} {:.2f} {:.2f}]", rect.minX(), rect.minY(), rect.maxX(),
                       rect.maxY());
}

std::string signatureDictionary(const Request& request, bool certifying, std::size_t room) {
    std::string text = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached"
                       " /ByteRange [0 0000000000 0000000000 0000000000]"
                       " /Contents <" +
                       std::string(2 * room, '0') + ">" + " /M " + pdfDate(request.now) +
                       " /Name " + pdfText(request.signerName);
    if (request.reason) {
        text += " /Reason " + pdfText(*request.reason);
    }
    if (request.location) {
        text += " /Location " + pdfText(*request.location);
    }
    if (certifying) {
        text += " /Reference [<< /Type /SigRef /TransformMethod /DocMDP /TransformParams << /Type "
                "/TransformParams /P " +
                std::to_string(toRaw(*request.lock)) + " /V /1.2 >> >>]";
    }
    return text + " >>";
}

// The identity's certificate, chain and algorithm with a signature value as
// long as its algorithm makes them: the signed data it gives has the size of
// the real one, but for the timestamp token.
class MeasuringIdentity : public SigningIdentity {
public:
    explicit MeasuringIdentity(const SigningIdentity& real) : real_(real) {}
    const DER::Bytes& certificate() const override { return real_.certificate(); }
    const std::vector<DER::Bytes>& chain() const override { return real_.chain(); }
    SignatureAlgorithm algorithm() const override { return real_.algorithm(); }
    DER::Bytes sign(DER::ByteView) const override {
        // An ECDSA value on P-521 takes at most 139 bytes; RSA keys up to
        // 4,096 bits give 512. A longer value is caught by the second pass.
        return DER::Bytes(real_.algorithm() == SignatureAlgorithm::ecdsaSHA256 ? 139 : 512, 0x30);
    }

private:
    const SigningIdentity& real_;
};

// What the authorities' tokens usually take with the certificates they carry;
// a longer token is caught by the second pass.
constexpr std::size_t timestampTokenAllowance = 7'168;

// The first estimate of the room the signed data needs.
std::size_t estimatedRoom(const SigningIdentity& identity, const Request& request) {
    const std::size_t measured =
        CMS::signedData(DER::Bytes(32, 0), MeasuringIdentity(identity), std::nullopt, request.now)
            .first.size();
    return measured + (request.timestamp ? timestampTokenAllowance : 0) + signatureRoomMargin;
}

// The document's check by a full PDF reader: the file opens, is not
// encrypted, its newest revision ends in a trailer rather than a
// cross-reference stream, and that trailer names the catalog the text reader
// found.
void checkNewestRevision(std::string_view document, const PDFStructure& structure) {
    const PDFNewestRevision::Facts facts = PDFNewestRevision::read(document);
    if (!facts.opens) {
        throw Failure::structure("the file doesn't open as a PDF");
    }
    if (facts.encrypted) {
        throw Failure::structure("the document is encrypted");
    }
    if (facts.crossReferenceStream) {
        throw Failure::structure("no trailer (cross-reference streams aren't read)");
    }
    if (facts.root != structure.catalog.number) {
        throw Failure::structure("the newest trailer couldn't be found");
    }
}

// Writes the update's objects, cross-reference section and trailer after
// `documentLength` bytes.
class UpdateWriter {
public:
    explicit UpdateWriter(std::size_t documentLength) : base_(documentLength) { text_ = "\n"; }

    void object(std::int64_t number, std::string_view dictionary,
                const std::optional<DER::Bytes>& stream) {
        offsets_.emplace_back(number, base_ + text_.size());
        text_ += std::to_string(number) + " 0 obj\n";
        text_ += dictionary;
        text_ += '\n';
        if (stream) {
            text_ += "stream\n";
            text_.append(reinterpret_cast<const char*>(stream->data()), stream->size());
            text_ += "\nendstream\n";
        }
        text_ += "endobj\n";
    }

    void rewritten(std::int64_t number, std::string_view body) {
        object(number, "<< " + std::string(body) + " >>", std::nullopt);
    }

    std::string finish(std::int64_t size, const PDFStructure& structure) {
        std::sort(offsets_.begin(), offsets_.end());
        const std::size_t xref = base_ + text_.size();
        text_ += "xref\n0 1\n0000000000 65535 f \n";
        for (const auto& [number, offset] : offsets_) {
            text_ += fmt::format("{} 1\n{:010d} 00000 n \n", number, offset);
        }
        text_ += "trailer\n<< /Size " + std::to_string(size) + " /Root " +
                 std::to_string(structure.catalog.number) + " 0 R /Prev " +
                 std::to_string(structure.startxref);
        if (structure.info) {
            text_ += " /Info " + std::to_string(*structure.info) + " 0 R";
        }
        if (structure.id) {
            text_ += " /ID " + *structure.id;
        }
        text_ += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return std::move(text_);
    }

private:
    std::size_t base_;
    std::string text_;
    std::vector<std::pair<std::int64_t, std::size_t>> offsets_;
};

// The body with an array its key names by reference written in place (an
// update then rewrites only the dictionary, and an array other pages or forms
// may share stays as it is); a reference to no array is the structure
// failure `refusal`.
std::string inliningArray(std::string body, std::string_view key, std::string_view document,
                          std::string_view refusal) {
    std::optional<std::string> inlined = PDFStructure::inlinedArray(std::move(body), key, document);
    if (!inlined) {
        throw Failure::structure(std::string(refusal));
    }
    return std::move(*inlined);
}

std::size_t findIn(const DER::Bytes& bytes, std::size_t from, std::string_view token) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text.find(token, from);
}

} // namespace

std::int64_t toRaw(Lock lock) {
    return static_cast<std::int64_t>(lock);
}

std::optional<Lock> lockFromRaw(std::int64_t raw) {
    for (const Lock lock : locks) {
        if (toRaw(lock) == raw) {
            return lock;
        }
    }
    return std::nullopt;
}

std::span<const Lock> allLocks() {
    return locks;
}

std::string title(Lock lock) {
    switch (lock) {
    case Lock::final:
        return L("Lock the document: any later change is detectable");
    case Lock::signatures:
        return L("Allow the other party to sign after me");
    case Lock::annotations:
        break;
    }
    return L("Allow comments and further signatures");
}

std::string pdfText(std::string_view text) {
    std::string written = "<FEFF";
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        UChar32 point = 0;
        U8_NEXT(text.data(), at, length, point);
        if (point < 0) {
            point = 0xFFFD;
        }
        if (point > 0xFFFF) {
            written += fmt::format("{:04X}{:04X}", static_cast<unsigned>(U16_LEAD(point)),
                                   static_cast<unsigned>(U16_TRAIL(point)));
        } else {
            written += fmt::format("{:04X}", point);
        }
    }
    return written + ">";
}

std::string pdfDate(Instant instant) {
    return "(D:" + TimeText::written(instant, 4, false) + "+00'00')";
}

std::string addingField(std::int64_t field, std::string_view form, std::string_view document) {
    std::string body = inliningArray(std::string(form), "/Fields", document,
                                     "the form's fields are kept elsewhere");
    std::size_t array = body.find("/Fields [");
    if (array == std::string::npos) {
        array = body.find("/Fields[");
    }
    const std::size_t close = array == std::string::npos ? array : body.find(']', array);
    if (close != std::string::npos) {
        body.insert(close, " " + std::to_string(field) + " 0 R");
    } else if (body.find("/Fields") != std::string::npos) {
        throw Failure::structure("the form's fields are kept elsewhere");
    } else {
        body += " /Fields [" + std::to_string(field) + " 0 R]";
    }
    if (body.find("/SigFlags") == std::string::npos) {
        body += " /SigFlags 3";
    }
    return body;
}

std::string addingAnnotation(std::int64_t annotation, std::string_view page,
                             std::string_view document) {
    std::string body = inliningArray(std::string(page), "/Annots", document,
                                     "the page's annotations are kept elsewhere");
    std::size_t array = body.find("/Annots [");
    std::size_t open = array == std::string::npos ? array : array + 8;
    if (array == std::string::npos) {
        array = body.find("/Annots[");
        open = array == std::string::npos ? array : array + 7;
    }
    if (open != std::string::npos) {
        body.insert(open + 1, std::to_string(annotation) + " 0 R ");
    } else if (body.find("/Annots") != std::string::npos) {
        throw Failure::structure("the page's annotations are kept elsewhere");
    } else {
        body += " /Annots [" + std::to_string(annotation) + " 0 R]";
    }
    return body;
}

namespace {

// Draws a visible signature's objects. Reached through a pointer, so that a
// program that only signs invisibly needs no drawing library.
using Drawing = std::function<Appearance::Drawn(const Appearance::Allocate& allocate)>;

// The leaf page of that index, or Failure::structure.
const PDFStructure::Object& pageAt(const PDFStructure& structure, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(structure.pages.size())) {
        throw Failure::structure("no page " + std::to_string(index + 1));
    }
    return structure.pages[static_cast<std::size_t>(index)];
}

// The page bodies an update rewrites, by object number, each with the
// annotations added to it so far.
using PageBodies = std::map<std::int64_t, std::string>;

// Adds the annotation to its page's body, taken from the document the first
// time the page is touched.
void annotate(PageBodies& bodies, const PDFStructure::Object& page, std::int64_t annotation,
              std::string_view documentText) {
    const auto found = bodies.find(page.number);
    const std::string_view body = found == bodies.end() ? std::string_view(page.body)
                                                        : std::string_view(found->second);
    bodies[page.number] = addingAnnotation(annotation, body, documentText);
}

// Each mark's objects and its annotation into `created`, and the annotation
// onto its page.
void addMarks(const std::vector<Mark>& marks, const PDFStructure& structure,
              std::string_view documentText, const Appearance::Allocate& allocate,
              std::vector<UpdateObject>& created, PageBodies& bodies) {
    for (const Mark& mark : marks) {
        const PDFStructure::Object& page = pageAt(structure, mark.page);
        Appearance::Drawn drawing = mark.draw(allocate);
        for (Appearance::Object& object : drawing.objects) {
            created.push_back(
                {object.number, std::move(object.dictionary), std::move(object.stream)});
        }
        const std::int64_t annotation = allocate();
        // Printed and locked, as the signature's widget is.
        created.push_back({annotation,
                           "<< /Type /Annot /Subtype /Stamp /Rect " + rectangleText(drawing.rect) +
                               " /F 132 /P " + std::to_string(page.number) + " 0 R /AP << /N " +
                               std::to_string(drawing.form) + " 0 R >> >>",
                           std::nullopt});
        annotate(bodies, page, annotation, documentText);
    }
}

// The rewritten objects must be distinct objects of the revision the update
// follows: a tree whose catalog is its own page, or whose objects lie past
// /Size, would be overwritten by the update's own.
void checkRewritten(std::vector<std::int64_t> rewritten, const PDFStructure& structure) {
    std::sort(rewritten.begin(), rewritten.end());
    if (rewritten.empty()) {
        return;
    }
    if (std::adjacent_find(rewritten.begin(), rewritten.end()) != rewritten.end() ||
        rewritten.front() < 0 || rewritten.back() >= structure.size) {
        throw Failure::structure("the page tree is damaged");
    }
}

// The document as an update can follow it: cross-reference streams, object
// streams and linearization are read by qpdf, which writes the document
// anew in the classic layout; the text reader then finds every object it
// needs. None when it is followed as it is.
std::optional<DER::Bytes> classicLayout(DER::ByteView given) {
    if (ClassicRewrite::needed(given)) {
        return ClassicRewrite::rewrite(given);
    }
    return std::nullopt;
}

Signed signDrawn(DER::ByteView given, const SigningIdentity& identity, const Request& request,
                 std::int64_t pageIndex, const Drawing* drawing, const std::vector<Mark>& marks) {
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Report> existing = verify(given);
    for (const Report& report : existing) {
        if (report.docMDP == 1) {
            throw Failure::locked(report.signer);
        }
    }
    const std::optional<DER::Bytes> classic = classicLayout(given);
    const DER::ByteView document = classic ? DER::ByteView(*classic) : given;

    const std::string_view documentText(reinterpret_cast<const char*>(document.data()),
                                        document.size());
    const PDFStructure structure = PDFStructure::read(document);
    checkNewestRevision(documentText, structure);

    const PDFStructure::Object& page = pageAt(structure, pageIndex);
    const bool certifying = request.lock && existing.empty() &&
                            structure.catalog.body.find("/Perms") == std::string::npos;

    const std::int64_t signature = structure.size;
    const std::int64_t widget = structure.size + 1;
    std::int64_t counter = structure.size + 2;
    const auto allocate = [&counter] { return counter++; };

    std::vector<UpdateObject> created;
    std::string widgetRect = "[0 0 0 0]";
    std::optional<std::int64_t> appearanceForm;
    if (drawing != nullptr) {
        Appearance::Drawn drawn = (*drawing)(allocate);
        for (Appearance::Object& object : drawn.objects) {
            created.push_back(
                {object.number, std::move(object.dictionary), std::move(object.stream)});
        }
        widgetRect = rectangleText(drawn.rect);
        appearanceForm = drawn.form;
    }
    std::string widgetText = "<< /Type /Annot /Subtype /Widget /FT /Sig /T " +
                             pdfText("Signature" + std::to_string(signature)) + " /V " +
                             std::to_string(signature) + " 0 R /P " + std::to_string(page.number) +
                             " 0 R /Rect " + widgetRect + " /F 132";
    if (appearanceForm) {
        widgetText += " /AP << /N " + std::to_string(*appearanceForm) + " 0 R >>";
    }
    widgetText += " >>";

    std::string catalogBody = structure.catalog.body;
    std::optional<PDFStructure::Object> formObject;
    if (const std::optional<std::int64_t> form =
            PDFStructure::reference("/AcroForm", catalogBody)) {
        const std::optional<std::string> formBody = PDFStructure::object(*form, documentText);
        if (!formBody) {
            throw Failure::structure("no form");
        }
        formObject = PDFStructure::Object{*form, addingField(widget, *formBody, documentText)};
    } else if (const std::size_t key = catalogBody.find("/AcroForm");
               key != std::string::npos &&
               PDFScan::trimmed(std::string_view(catalogBody).substr(key + 9)).starts_with("<<")) {
        const std::optional<PDFStructure::Range> range =
            PDFStructure::dictionaryRange(catalogBody, key + 9);
        if (!range) {
            throw Failure::structure("no form");
        }
        const std::string inside =
            catalogBody.substr(range->begin + 2, range->end - range->begin - 4);
        catalogBody.replace(range->begin, range->end - range->begin,
                            "<< " + addingField(widget, inside, documentText) + " >>");
    } else {
        const std::int64_t newForm = allocate();
        created.push_back({newForm,
                           "<< /Fields [" + std::to_string(widget) + " 0 R] /SigFlags 3 >>",
                           std::nullopt});
        catalogBody += " /AcroForm " + std::to_string(newForm) + " 0 R";
    }
    if (certifying) {
        catalogBody += " /Perms << /DocMDP " + std::to_string(signature) + " 0 R >>";
    }
    PageBodies pageBodies;
    annotate(pageBodies, page, widget, documentText);
    addMarks(marks, structure, documentText, allocate, created, pageBodies);

    std::vector<std::int64_t> rewritten{structure.catalog.number};
    if (formObject) {
        rewritten.push_back(formObject->number);
    }
    for (const auto& [number, body] : pageBodies) {
        rewritten.push_back(number);
    }
    checkRewritten(rewritten, structure);

    // The update with room for `room` bytes of signed data, its byte ranges
    // written; `contents` is the offset of the "<" that opens the room.
    std::size_t contents = 0;
    const auto assembled = [&](std::size_t room) {
        UpdateWriter writer(document.size());
        writer.object(signature, signatureDictionary(request, certifying, room), std::nullopt);
        writer.object(widget, widgetText, std::nullopt);
        for (const UpdateObject& object : created) {
            writer.object(object.number, object.dictionary, object.stream);
        }
        if (formObject) {
            writer.rewritten(formObject->number, formObject->body);
        }
        writer.rewritten(structure.catalog.number, catalogBody);
        for (const auto& [number, body] : pageBodies) {
            writer.rewritten(number, body);
        }
        const std::string update = writer.finish(counter, structure);
        if (static_cast<std::uint64_t>(document.size()) + update.size() >
            static_cast<std::uint64_t>(largestSignedFile)) {
            throw Failure::structure("the document is too large to sign");
        }
        DER::Bytes output;
        output.reserve(document.size() + update.size());
        output.assign(document.begin(), document.end());
        output.insert(output.end(), update.begin(), update.end());

        const std::size_t key = findIn(output, document.size(), " /Contents <");
        if (key == std::string::npos) {
            throw Failure::structure("no /Contents");
        }
        contents = key + 11;
        const std::size_t b = contents + 2 * room + 2;
        const std::size_t byteRange = findIn(output, document.size(), "/ByteRange [");
        if (byteRange == std::string::npos) {
            throw Failure::structure("no /ByteRange");
        }
        const std::string ranges =
            fmt::format("[0 {:010d} {:010d} {:010d}]", contents, b, output.size() - b);
        std::copy(ranges.begin(), ranges.end(),
                  output.begin() + static_cast<std::ptrdiff_t>(byteRange + 11));
        return output;
    };
    // The signed data over the output's byte ranges.
    const auto signedData = [&](const DER::Bytes& output, std::size_t room) {
        const std::size_t b = contents + 2 * room + 2;
        const DER::Bytes digest =
            Digest::sha256({DER::ByteView(output.data(), contents),
                            DER::ByteView(output.data() + b, output.size() - b)});
        return CMS::signedData(digest, identity, request.timestamp, request.now);
    };

    // The room is sized from the identity's own signed data and the usual
    // timestamp token. Signed data that outgrows it (a long chain in the
    // authority's token, a longer signature value) is signed once more in room
    // of its measured size with a margin, as a second token may be a little
    // longer than the first.
    std::size_t room = estimatedRoom(identity, request);
    Signed result;
    result.bytes = assembled(room);
    std::pair<DER::Bytes, Outcome> made = signedData(result.bytes, room);
    if (made.first.size() > room) {
        room = made.first.size() + signatureRoomMargin;
        result.bytes = assembled(room);
        made = signedData(result.bytes, room);
        if (made.first.size() > room) {
            throw Failure::tooBig();
        }
    }
    const DER::Bytes& cms = made.first;
    DER::Bytes& output = result.bytes;
    const std::size_t length = output.size();
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::size_t at = contents + 1;
    for (const std::uint8_t byte : cms) {
        output[at++] = static_cast<std::uint8_t>(hexDigits[byte >> 4]);
        output[at++] = static_cast<std::uint8_t>(hexDigits[byte & 0x0f]);
    }
    result.outcome = std::move(made.second);
    result.rewritten = classic.has_value();
    Log::note("PDF signed", LogField::bytes("size", static_cast<std::int64_t>(length)),
              LogField::code("level", result.outcome.level),
              LogField::flag("visible", drawing != nullptr),
              LogField::flag("certified", certifying), LogField::took(started));
    return result;
}

} // namespace

Signed sign(DER::ByteView document, const SigningIdentity& identity, const Request& request) {
    return signDrawn(document, identity, request, 0, nullptr, {});
}

Signed sign(DER::ByteView document, const SigningIdentity& identity, const Request& request,
            const std::optional<Appearance>& appearance) {
    return sign(document, identity, request, appearance, {});
}

Signed sign(DER::ByteView document, const SigningIdentity& identity, const Request& request,
            const std::optional<Appearance>& appearance, const std::vector<Mark>& marks) {
    if (!appearance) {
        return signDrawn(document, identity, request, 0, nullptr, marks);
    }
    const Drawing drawing = [&](const Appearance::Allocate& allocate) {
        return appearance->render(request.signerName, request.now, allocate);
    };
    return signDrawn(document, identity, request, appearance->page, &drawing, marks);
}

DER::Bytes drawn(DER::ByteView given, const std::vector<Mark>& marks) {
    const std::optional<DER::Bytes> classic = classicLayout(given);
    const DER::ByteView document = classic ? DER::ByteView(*classic) : given;
    const std::string_view documentText(reinterpret_cast<const char*>(document.data()),
                                        document.size());
    const PDFStructure structure = PDFStructure::read(document);
    checkNewestRevision(documentText, structure);

    std::int64_t counter = structure.size;
    const auto allocate = [&counter] { return counter++; };
    std::vector<UpdateObject> created;
    PageBodies pageBodies;
    addMarks(marks, structure, documentText, allocate, created, pageBodies);
    std::vector<std::int64_t> rewritten;
    for (const auto& [number, body] : pageBodies) {
        rewritten.push_back(number);
    }
    checkRewritten(rewritten, structure);

    UpdateWriter writer(document.size());
    for (const UpdateObject& object : created) {
        writer.object(object.number, object.dictionary, object.stream);
    }
    for (const auto& [number, body] : pageBodies) {
        writer.rewritten(number, body);
    }
    const std::string update = writer.finish(counter, structure);
    DER::Bytes output(document.begin(), document.end());
    output.insert(output.end(), update.begin(), update.end());
    return output;
}

} // namespace rz::PAdES
