// The program's side of PDFDocument: qpdf reads, edits and writes the
// document in the PDF objects module, which keeps its state.

#include "pdftools/PDFDocument.h"

#include "pdfobjects/PdfObjectsModule.h"

#include <stdexcept>
#include <string>

namespace rz {
namespace {

// A page step the module refused, thrown as the step's own failure was.
void throwUnless(bool completed, const std::string& failure) {
    if (!completed) {
        throw std::runtime_error(failure);
    }
}

} // namespace

PDFDocument::PDFDocument(PDFDocument&&) noexcept = default;
PDFDocument& PDFDocument::operator=(PDFDocument&&) noexcept = default;
PDFDocument::~PDFDocument() = default;

std::optional<PDFDocument> PDFDocument::open(const std::uint8_t* bytes, std::size_t size) {
    const PdfObjectsModule* module = PdfObjectsModule::get();
    return module != nullptr ? module->open(bytes, size) : std::nullopt;
}

std::optional<PDFDocument> PDFDocument::open(const std::vector<std::uint8_t>& bytes) {
    return open(bytes.data(), bytes.size());
}

PDFDocument PDFDocument::empty() {
    return std::move(*PdfObjects::required().empty());
}

std::int64_t PDFDocument::pageCount() const {
    return PdfObjects::required().pageCount(*this);
}

std::int64_t PDFDocument::rotation(std::int64_t page) const {
    std::int64_t degrees = 0;
    std::string failure;
    throwUnless(PdfObjects::required().rotation(*this, page, degrees, failure), failure);
    return degrees;
}

void PDFDocument::setRotation(std::int64_t page, std::int64_t degrees) {
    std::string failure;
    throwUnless(PdfObjects::required().setRotation(*this, page, degrees, failure), failure);
}

PDFDocument::PageSize PDFDocument::pageSize(std::int64_t page) const {
    PageSize size;
    std::string failure;
    throwUnless(PdfObjects::required().pageSize(*this, page, size, failure), failure);
    return size;
}

void PDFDocument::removePage(std::int64_t page) {
    std::string failure;
    throwUnless(PdfObjects::required().removePage(*this, page, failure), failure);
}

void PDFDocument::appendPage(const PDFDocument& from, std::int64_t page) {
    std::string failure;
    throwUnless(PdfObjects::required().appendPage(*this, from, page, failure), failure);
}

std::vector<std::uint8_t> PDFDocument::data() const {
    return PdfObjects::required().data(*this);
}

std::vector<std::uint8_t> PDFDocument::dataWithScreenImages() const {
    return PdfObjects::required().dataWithScreenImages(*this);
}

} // namespace rz
