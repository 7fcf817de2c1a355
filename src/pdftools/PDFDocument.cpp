#include "pdftools/PDFDocument.h"

#include "pdftools/ImageCodecs.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glib.h>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vips/vips8>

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
std::optional<vips::VImage> jpegReadyPixels(QPDFObjectHandle image, bool& alreadyJPEG) {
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
        width.getIntValue() * height.getIntValue() > 40'000'000) {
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
        // libvips decodes from the buffer lazily; copy_memory finishes that
        // while the buffer lives.
        vips::VImage decoded =
            vips::VImage::new_from_buffer(raw->getBuffer(), raw->getSize(), "").copy_memory();
        if (decoded.bands() != components) {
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
    // A copy: an image made over the buffer would read it after it is gone.
    VipsImage* copied = vips_image_new_from_memory_copy(
        pixels->getBuffer(), expected, static_cast<int>(width.getIntValue()),
        static_cast<int>(height.getIntValue()), components, VIPS_FORMAT_UCHAR);
    if (copied == nullptr) {
        vips_error_clear();
        return std::nullopt;
    }
    return vips::VImage(copied);
}

// The image saved as JPEG at screen resolution when that is smaller than the
// stream as it is stored.
void saveForScreen(QPDFObjectHandle image) {
    bool alreadyJPEG = false;
    std::optional<vips::VImage> pixels = jpegReadyPixels(image, alreadyJPEG);
    if (!pixels) {
        return;
    }
    vips::VImage reduced = *pixels;
    const int longSide = std::max(reduced.width(), reduced.height());
    if (longSide > screenLongSide) {
        reduced = reduced.resize(static_cast<double>(screenLongSide) / longSide);
    }
    reduced = reduced.copy(vips::VImage::option()->set(
        "interpretation",
        reduced.bands() == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
    void* buffer = nullptr;
    std::size_t length = 0;
    reduced.write_to_buffer(".jpg", &buffer, &length,
                            vips::VImage::option()
                                ->set("Q", screenJPEGQuality)
                                ->set("strip", true)
                                ->set("optimize_coding", true));
    const std::unique_ptr<void, void (*)(void*)> owned(buffer, g_free);
    // A JPEG saved again loses a little each time: it is replaced only when
    // that saves a quarter of it.
    const std::size_t stored = image.getRawStreamData()->getSize();
    if (alreadyJPEG ? length * 4 >= stored * 3 : length >= stored) {
        return;
    }
    image.replaceStreamData(std::string(static_cast<const char*>(buffer), length),
                            QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    QPDFObjectHandle dictionary = image.getDict();
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(reduced.width()));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(reduced.height()));
    dictionary.removeKey("/DecodeParms");
}

} // namespace

bool startImageCodecs() {
    static const bool started = [] {
        if (VIPS_INIT("rizozazez") != 0) {
            return false;
        }
        vips_block_untrusted_set(TRUE);
        return true;
    }();
    return started;
}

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
    if (!startImageCodecs()) {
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
            } catch (const vips::VError&) {
                vips_error_clear();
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
