// Drawing the printed slices onto pages of the paper, with qpdf: each slice
// becomes a form of its own, placed once on its page, so a page holds only its
// own slice (and its text layer only that slice's text).
#include "mailrender/PageComposer.h"

#include "core/NumberText.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

namespace rz {
namespace {

// Numbers in a PDF content stream have no exponent form, so they are written with four fixed
// decimals.
std::string number(double value) {
    return fixedDecimalText(value, 4);
}

QPDFObjectHandle rectangle(double width, double height) {
    auto box = QPDFObjectHandle::newArray();
    box.appendItem(QPDFObjectHandle::newInteger(0));
    box.appendItem(QPDFObjectHandle::newInteger(0));
    box.appendItem(QPDFObjectHandle::newReal(width, 2));
    box.appendItem(QPDFObjectHandle::newReal(height, 2));
    return box;
}

} // namespace

// Fills the output only on success. An unreadable source, or one without a drawable slice, gives
// noPage; an error while building or writing gives failed.
ComposeOutcome composePages(const std::uint8_t* printed, std::size_t size, const PaperBox& page,
                            std::vector<std::uint8_t>& composed) {
    // Declared outside the second try block so that it outlives the writing: copied streams may
    // still fetch their data from it. The printed bytes must stay in place as long, since qpdf
    // reads them where they are.
    QPDF source;
    source.setSuppressWarnings(true);
    std::vector<QPDFPageObjectHelper> slices;
    try {
        source.processMemoryFile("printed e-mail", reinterpret_cast<const char*>(printed), size);
        slices = QPDFPageDocumentHelper(source).getAllPages();
    } catch (const std::exception&) {
        return ComposeOutcome::noPage;
    }

    std::shared_ptr<Buffer> written;
    std::size_t drawn = 0;
    try {
        QPDF output;
        output.emptyPDF();
        output.setSuppressWarnings(true);
        QPDFPageDocumentHelper pages(output);
        for (auto& slice : slices) {
            QPDFObjectHandle form;
            QPDFObjectHandle::Rectangle box;
            try {
                box = slice.getMediaBox().getArrayAsRectangle();
                form = output.copyForeignObject(slice.getFormXObjectForPage());
            } catch (const std::exception&) {
                continue; // a slice that does not read is left out
            }
            const double width = box.urx - box.llx;
            const double height = box.ury - box.lly;
            // Also keeps the division below from meeting a width of zero.
            if (width <= 0 || height <= 0) {
                continue;
            }
            // The width between the margins decides the scale for both directions: a page 595 wide
            // with margins of 20 and a slice 1110 wide give 0.5.
            const double scale = (page.width - 2 * page.margin) / width;
            // PDF measures from the bottom left, so the shift sets the slice's top edge one margin
            // below the page's top. With page height 842, margin 20 and a slice 1000 high from 0
            // at scale 0.5, it is 842 - 20 - 500 = 322, and the top lies at 822. The terms with
            // llx and lly take out a box that does not start at zero.
            const std::string content =
                "q " + number(scale) + " 0 0 " + number(scale) + " " +
                number(page.margin - box.llx * scale) + " " +
                number(page.height - page.margin - height * scale - box.lly * scale) +
                " cm /Slice Do Q\n";
            auto xobjects = QPDFObjectHandle::newDictionary();
            // The key must be the name that the content stream draws with "Do".
            xobjects.replaceKey("/Slice", form);
            auto resources = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
            auto dictionary = QPDFObjectHandle::newDictionary();
            dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
            dictionary.replaceKey("/MediaBox", rectangle(page.width, page.height));
            dictionary.replaceKey("/Resources", resources);
            dictionary.replaceKey("/Contents", QPDFObjectHandle::newStream(&output, content));
            // False appends the page at the end, which keeps the slices in order.
            pages.addPage(QPDFPageObjectHelper(output.makeIndirectObject(dictionary)), false);
            ++drawn;
        }
        // Slices may all have been skipped; a document without pages is not written.
        if (drawn == 0) {
            return ComposeOutcome::noPage;
        }
        auto information = QPDFObjectHandle::newDictionary();
        information.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Rizozazez Zudur"));
        output.getTrailer().replaceKey("/Info", output.makeIndirectObject(information));

        QPDFWriter writer(output);
        writer.setOutputMemory();
        writer.setStaticID(false);
        writer.write();
        // The buffer exists only once write has run, and the shared pointer keeps it alive after
        // the writer is gone.
        written = writer.getBufferSharedPointer();
    } catch (const std::exception&) {
        return ComposeOutcome::failed;
    }
    if (!written || written->getSize() == 0) {
        return ComposeOutcome::noPage;
    }
    const auto* bytes = written->getBuffer();
    composed.assign(bytes, bytes + written->getSize());
    return ComposeOutcome::composed;
}

} // namespace rz
