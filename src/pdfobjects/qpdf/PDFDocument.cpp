#include "pdftools/PDFDocument.h"

#include "core/Pictures.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

namespace rz {

struct PDFDocument::State {
    QPDF pdf;
    // qpdf reads the file lazily from this buffer, so it lives as long as
    // the document.
    std::string bytes;
    // The documents pages were copied from: qpdf reads a copied page's
    // streams from its source only when this document is written.
    std::vector<std::shared_ptr<State>> sources;
};

namespace {

// An image's long side, in pixels, once reduced to screen resolution: an A4
// page's height at 144 dots per inch, sharp on a high-density screen.
constexpr int screenLongSide = 1684;
constexpr int screenJPEGQuality = 80;
// More pixels than an image is worth reducing.
constexpr std::int64_t largestImage = 40'000'000;

std::vector<std::uint8_t> written(QPDF& pdf) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    writer.setStreamDataMode(qpdf_s_compress);
    // The same pages give the same bytes, so a copy made twice is known as
    // the same file.
    writer.setDeterministicID(!pdf.isEncrypted());
    writer.write();
    const std::unique_ptr<Buffer> buffer(writer.getBuffer());
    const auto* first = buffer->getBuffer();
    return std::vector<std::uint8_t>(first, first + buffer->getSize());
}

// Colour components of an image's colour space that a JPEG can hold as it
// is (1 or 3), else 0.
int jpegComponents(QPDFObjectHandle space) {
    if (space.isName()) {
        const std::string name = space.getName();
        return name == "/DeviceGray" ? 1 : name == "/DeviceRGB" ? 3 : 0;
    }
    if (space.isArray() && space.getArrayNItems() == 2 && space.getArrayItem(0).isName() &&
        space.getArrayItem(0).getName() == "/ICCBased" && space.getArrayItem(1).isStream()) {
        QPDFObjectHandle count = space.getArrayItem(1).getDict().getKey("/N");
        if (count.isInteger() && (count.getIntValue() == 1 || count.getIntValue() == 3)) {
            return static_cast<int>(count.getIntValue());
        }
    }
    return 0;
}

// The image's pixels, when they can be saved as JPEG without changing what
// the image shows: 8 bits a component, gray or RGB, no decode array, no
// colour-key mask, not a stencil.
std::optional<PicturePixels> jpegReadyPixels(QPDFObjectHandle image, bool& alreadyJPEG) {
    QPDFObjectHandle dictionary = image.getDict();
    const int components = jpegComponents(dictionary.getKey("/ColorSpace"));
    QPDFObjectHandle width = dictionary.getKey("/Width");
    QPDFObjectHandle height = dictionary.getKey("/Height");
    QPDFObjectHandle bits = dictionary.getKey("/BitsPerComponent");
    QPDFObjectHandle stencil = dictionary.getKey("/ImageMask");
    if (components == 0 || !width.isInteger() || !height.isInteger() || !bits.isInteger() ||
        bits.getIntValue() != 8 || dictionary.hasKey("/Decode") ||
        dictionary.getKey("/Mask").isArray() || (stencil.isBool() && stencil.getBoolValue()) ||
        width.getIntValue() <= 0 || height.getIntValue() <= 0 ||
        width.getIntValue() * height.getIntValue() > largestImage) {
        return std::nullopt;
    }
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1) {
        filter = filter.getArrayItem(0);
    }
    if (filter.isName() && filter.getName() == "/DCTDecode") {
        alreadyJPEG = true;
        const std::shared_ptr<Buffer> raw = image.getRawStreamData();
        if (raw->getSize() < 2 || raw->getBuffer()[0] != 0xFF || raw->getBuffer()[1] != 0xD8) {
            return std::nullopt;
        }
        // The stream's own header may claim more pixels than the
        // dictionary: the same limit holds for it.
        PictureRequest request;
        request.layout = PictureLayout::stored;
        request.upright = false;
        request.pixelBudget = largestImage;
        PictureFacts facts;
        PicturePixels decoded;
        if (Pictures::read(
                std::string_view(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()),
                request, facts, &decoded) != PictureOutcome::read ||
            facts.format != PictureFormat::jpeg || decoded.channels != components) {
            return std::nullopt;
        }
        return decoded;
    }
    std::shared_ptr<Buffer> pixels;
    try {
        pixels = image.getStreamData(qpdf_dl_generalized);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto expected =
        static_cast<std::size_t>(width.getIntValue() * height.getIntValue() * components);
    if (pixels->getSize() < expected) {
        return std::nullopt;
    }
    PicturePixels copied;
    copied.width = width.getIntValue();
    copied.height = height.getIntValue();
    copied.channels = components;
    copied.bytes.assign(pixels->getBuffer(), pixels->getBuffer() + expected);
    return copied;
}

PixelsView viewOf(const PicturePixels& pixels) {
    return {pixels.bytes.data(), pixels.width, pixels.height, pixels.channels};
}

// The image saved as JPEG at screen resolution when that is smaller than the
// stream as it is stored.
void saveForScreen(QPDFObjectHandle image) {
    bool alreadyJPEG = false;
    std::optional<PicturePixels> pixels = jpegReadyPixels(image, alreadyJPEG);
    if (!pixels) {
        return;
    }
    const std::int64_t longSide = std::max(pixels->width, pixels->height);
    if (longSide > screenLongSide) {
        pixels = Pictures::resized(
            viewOf(*pixels), static_cast<double>(screenLongSide) / static_cast<double>(longSide),
            PictureKernel::lanczos3);
        if (!pixels) {
            return;
        }
    }
    PictureEncoding encoding;
    encoding.format = PictureEncoding::Format::jpeg;
    encoding.quality = screenJPEGQuality;
    encoding.compact = true;
    const std::optional<std::vector<std::uint8_t>> saved =
        Pictures::encoded(viewOf(*pixels), encoding);
    if (!saved) {
        return;
    }
    // A JPEG saved again loses a little each time: it is replaced only when
    // that saves a quarter of it.
    const std::size_t stored = image.getRawStreamData()->getSize();
    if (alreadyJPEG ? saved->size() * 4 >= stored * 3 : saved->size() >= stored) {
        return;
    }
    image.replaceStreamData(std::string(saved->begin(), saved->end()),
                            QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    QPDFObjectHandle dictionary = image.getDict();
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(pixels->width));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(pixels->height));
    dictionary.removeKey("/DecodeParms");
}

} // namespace

PDFDocument::PDFDocument(std::shared_ptr<State> state) : state_(std::move(state)) {}
PDFDocument::PDFDocument(PDFDocument&&) noexcept = default;
PDFDocument& PDFDocument::operator=(PDFDocument&&) noexcept = default;
PDFDocument::~PDFDocument() = default;

std::optional<PDFDocument> PDFDocument::open(const std::uint8_t* bytes, std::size_t size) {
    auto state = std::make_shared<State>();
    state->bytes.assign(reinterpret_cast<const char*>(bytes), size);
    try {
        state->pdf.setSuppressWarnings(true);
        state->pdf.processMemoryFile("document", state->bytes.data(), state->bytes.size());
        // Reading the page tree here finds a broken one now, not mid-edit.
        state->pdf.getAllPages();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return PDFDocument(std::move(state));
}

std::optional<PDFDocument> PDFDocument::open(const std::vector<std::uint8_t>& bytes) {
    return open(bytes.data(), bytes.size());
}

PDFDocument PDFDocument::empty() {
    auto state = std::make_shared<State>();
    state->pdf.emptyPDF();
    return PDFDocument(std::move(state));
}

std::int64_t PDFDocument::pageCount() const {
    try {
        return static_cast<std::int64_t>(state_->pdf.getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

std::int64_t PDFDocument::rotation(std::int64_t page) const {
    QPDFObjectHandle rotate =
        QPDFPageObjectHelper(state_->pdf.getAllPages().at(static_cast<std::size_t>(page)))
            .getAttribute("/Rotate", false);
    if (!rotate.isInteger()) {
        return 0;
    }
    return ((rotate.getIntValue() % 360) + 360) % 360;
}

void PDFDocument::setRotation(std::int64_t page, std::int64_t degrees) {
    QPDFPageObjectHelper helper(state_->pdf.getAllPages().at(static_cast<std::size_t>(page)));
    helper.rotatePage(static_cast<int>(((degrees % 360) + 360) % 360), false);
}

PDFDocument::PageSize PDFDocument::pageSize(std::int64_t page) const {
    QPDFPageObjectHelper helper(state_->pdf.getAllPages().at(static_cast<std::size_t>(page)));
    const QPDFObjectHandle::Rectangle box = helper.getCropBox(false, false).getArrayAsRectangle();
    PageSize size{std::abs(box.urx - box.llx), std::abs(box.ury - box.lly)};
    if (rotation(page) % 180 == 90) {
        std::swap(size.width, size.height);
    }
    return size;
}

void PDFDocument::removePage(std::int64_t page) {
    QPDFObjectHandle removed = state_->pdf.getAllPages().at(static_cast<std::size_t>(page));
    state_->pdf.removePage(removed);
}

void PDFDocument::appendPage(const PDFDocument& from, std::int64_t page) {
    // What a page inherits from its page tree (resources, boxes, rotation)
    // is moved onto the page first, so that the copy takes it along; the
    // source shows the same as before.
    from.state_->pdf.pushInheritedAttributesToPage();
    state_->pdf.addPage(from.state_->pdf.getAllPages().at(static_cast<std::size_t>(page)), false);
    if (std::find(state_->sources.begin(), state_->sources.end(), from.state_) ==
        state_->sources.end()) {
        state_->sources.push_back(from.state_);
    }
}

std::vector<std::uint8_t> PDFDocument::data() const {
    try {
        return written(state_->pdf);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::uint8_t> PDFDocument::dataWithScreenImages() const {
    if (!Pictures::available()) {
        return {};
    }
    try {
        // The images are changed on a copy read from this document's bytes,
        // so the document itself stays as it is.
        const std::vector<std::uint8_t> current = written(state_->pdf);
        QPDF copy;
        copy.setSuppressWarnings(true);
        copy.processMemoryFile("document", reinterpret_cast<const char*>(current.data()),
                               current.size());
        for (QPDFObjectHandle& object : copy.getAllObjects()) {
            if (!object.isStream()) {
                continue;
            }
            QPDFObjectHandle subtype = object.getDict().getKey("/Subtype");
            if (!subtype.isName() || subtype.getName() != "/Image") {
                continue;
            }
            try {
                saveForScreen(object);
            } catch (const std::exception&) {
                // An image that cannot be read stays as it is.
            }
        }
        return written(copy);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rz
