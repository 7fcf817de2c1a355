/*
 * Reads page geometry from a PDF held in memory and writes marks into one as annotations that
 * carry their own drawing. For a mark, one helper builds the operators that draw it and another
 * wraps them in a form stream and ties it to an annotation dictionary, so the two must agree on
 * resource names, colour and default line width. Points in a mark are relative to its x and y, and
 * both helpers add that origin to reach page space. An exception from reading or writing ends the
 * whole call with an empty result, never a partial one.
 */
#include "pdftools/PDFAnnotations.h"

#include "core/NumberText.h"

#include <cmath>
#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace rz {
namespace {

using Subtype = PDFAnnotation::Subtype;

// A number as PDF content writes it.
std::string number(double value) {
    // Anything nearer zero than 0.0005 is passed on as plain 0.0, so -0.0002 cannot come out as a
    // zero with a minus sign.
    return fixedDecimalText(std::abs(value) < 0.0005 ? 0.0 : value, 3);
}

// Joins operands with single spaces and none at either end, so callers add the spacing before the
// operator that follows.
std::string numbers(std::initializer_list<double> values) {
    std::string text;
    for (const double value : values) {
        text += (text.empty() ? "" : " ") + number(value);
    }
    return text;
}

std::string colourOperands(const PDFAnnotation& annotation) {
    return numbers({annotation.colour[0], annotation.colour[1], annotation.colour[2]});
}

// Square leaves the switch and shares the final return, which also gives a value outside the enum
// a valid name.
const char* subtypeName(Subtype subtype) {
    switch (subtype) {
    case Subtype::highlight:
        return "/Highlight";
    case Subtype::freeText:
        return "/FreeText";
    case Subtype::line:
        return "/Line";
    case Subtype::text:
        return "/Text";
    case Subtype::ink:
        return "/Ink";
    case Subtype::square:
        break;
    }
    return "/Square";
}

// The operators that draw the annotation, in page space.
std::string appearanceContent(const PDFAnnotation& a) {
    // Coordinates here are absolute page positions, not offsets from the mark's corner. That works
    // because the form's /BBox is the same rectangle as the annotation's /Rect, so a viewer places
    // the drawing without moving or scaling it.
    const std::string colour = colourOperands(a);
    const double left = a.x;
    const double bottom = a.y;
    std::string content;
    switch (a.subtype) {
    case Subtype::highlight:
        content = "q /GS0 gs " + colour + " rg\n";
        // Four points make one quad, and a shorter group at the end is not drawn. The corners are
        // stored row by row, so the path visits them as lower left, lower right, upper right,
        // upper left; following the stored order would cross over itself.
        for (std::size_t at = 0; at + 3 < a.quadPoints.size(); at += 4) {
            // Upper left, upper right, lower left, lower right.
            const auto& upperLeft = a.quadPoints[at];
            const auto& upperRight = a.quadPoints[at + 1];
            const auto& lowerLeft = a.quadPoints[at + 2];
            const auto& lowerRight = a.quadPoints[at + 3];
            content += numbers({left + lowerLeft.first, bottom + lowerLeft.second}) + " m " +
                       numbers({left + lowerRight.first, bottom + lowerRight.second}) + " l " +
                       numbers({left + upperRight.first, bottom + upperRight.second}) + " l " +
                       numbers({left + upperLeft.first, bottom + upperLeft.second}) + " l h f\n";
        }
        return content + "Q\n";
    case Subtype::freeText: {
        content = "BT /Helv " + number(a.fontSize) + " Tf " + colour + " rg\n";
        // The first baseline lies one font size below the top edge and later ones 1.2 sizes apart:
        // with y 100, height 40 and size 10 they fall at 130, 118 and 106. Nothing stops lines
        // from running below the box, where /BBox clips them.
        double baseline = a.y + a.height - a.fontSize;
        for (const std::string& line : a.lines) {
            // Tm sets an absolute position, so no line depends on the one before. The line goes in
            // unescaped as the operand of Tj, so it must already be a complete PDF string with its
            // delimiters.
            content += "1 0 0 1 " + numbers({a.x + 2, baseline}) + " Tm " + line + " Tj\n";
            baseline -= a.fontSize * 1.2;
        }
        return content + "ET\n";
    }
    case Subtype::line: {
        const double width = a.border.value_or(1);
        const double tailX = left + a.start.first;
        const double tailY = bottom + a.start.second;
        const double headX = left + a.end.first;
        const double headY = bottom + a.end.second;
        // A line whose ends coincide gives angle 0, so its arrow points right.
        const double angle = std::atan2(headY - tailY, headX - tailX);
        // The open arrow's two strokes, kept inside the bounds' margin.
        const double length = 3 * width + 4;
        // The spread is in radians on either side of the shaft. For a horizontal line ending at
        // (100, 50) with width 1, the length is 7 and the strokes start near (93.697, 53.045) and
        // (93.697, 46.955).
        const double spread = 0.45;
        content = number(width) + " w 1 J 1 j " + colour + " RG\n" + numbers({tailX, tailY}) +
                  " m " + numbers({headX, headY}) + " l S\n";
        content += numbers({headX - length * std::cos(angle - spread),
                            headY - length * std::sin(angle - spread)}) +
                   " m " + numbers({headX, headY}) + " l " +
                   numbers({headX - length * std::cos(angle + spread),
                            headY - length * std::sin(angle + spread)}) +
                   " l S\n";
        return content;
    }
    case Subtype::square: {
        const double width = a.border.value_or(1);
        // A stroke straddles its path, so the rectangle is inset by half the width to keep the
        // outer edge on the bounds. A 100 by 50 mark at (10, 20) with width 2 becomes 11 21 98 48.
        // A border wider than the mark gives size 0 instead of a negative one.
        return number(width) + " w " + colour + " RG " +
               numbers({a.x + width / 2, a.y + width / 2, std::max(a.width - width, 0.0),
                        std::max(a.height - width, 0.0)}) +
               " re S\n";
    }
    // The icon has a fixed size and ignores the mark's width and height, so bounds smaller than
    // about 24 by 24 cut it off.
    case Subtype::text:
        // A sheet of paper with three lines of writing.
        return colour + " rg 0 0 0 RG 0.8 w " + numbers({a.x + 1, a.y + 1, 22, 22}) + " re B\n" +
               numbers({a.x + 5, a.y + 17}) + " m " + numbers({a.x + 19, a.y + 17}) + " l " +
               numbers({a.x + 5, a.y + 12}) + " m " + numbers({a.x + 19, a.y + 12}) + " l " +
               numbers({a.x + 5, a.y + 7}) + " m " + numbers({a.x + 15, a.y + 7}) + " l S\n";
    case Subtype::ink: {
        content = number(a.border.value_or(1)) + " w 1 J 1 j " + colour + " RG\n";
        for (std::size_t at = 0; at < a.path.size(); ++at) {
            content += numbers({left + a.path[at].first, bottom + a.path[at].second}) +
                       (at == 0 ? " m " : " l ");
        }
        return content + "S\n";
    }
    }
    return content;
}

// Builds the annotation as PDF text, parses it, then adds the parts that are live objects. The
// result still has to be put into the page's /Annots by the caller.
QPDFObjectHandle annotationObject(QPDF& pdf, const QPDFObjectHandle& page, const PDFAnnotation& a) {
    const std::string rect = "[" + numbers({a.x, a.y, a.x + a.width, a.y + a.height}) + "]";
    std::string resources = "<< >>";
    // The names /GS0 and /Helv must match those used in the drawing operators. Multiply lets the
    // page's dark text show through the highlight.
    if (a.subtype == Subtype::highlight) {
        resources = "<< /ExtGState << /GS0 << /Type /ExtGState /CA " + number(a.alpha) + " /ca " +
                    number(a.alpha) + " /BM /Multiply >> >> >>";
    } else if (a.subtype == Subtype::freeText) {
        resources = "<< /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                    "/Encoding /WinAnsiEncoding >> >> >>";
    }
    QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, appearanceContent(a));
    appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::parse(rect));
    appearance.getDict().replaceKey("/Resources", QPDFObjectHandle::parse(resources));

    std::string dictionary = "<< /Type /Annot /Subtype " + std::string(subtypeName(a.subtype)) +
                             " /Rect " + rect + " /F 4";
    // A free text's /C is its background, which stays clear; its text colour
    // is in its /DA.
    dictionary += a.subtype == Subtype::freeText ? " /C []" : " /C [" + colourOperands(a) + "]";
    // With no border set, neither key is written; PDF's default width is then 1, the same value
    // the drawing falls back to.
    if (a.border) {
        dictionary +=
            " /Border [0 0 " + number(*a.border) + "] /BS << /W " + number(*a.border) + " >>";
    }
    switch (a.subtype) {
    case Subtype::highlight: {
        dictionary += " /CA " + number(a.alpha) + " /QuadPoints [";
        for (const auto& [x, y] : a.quadPoints) {
            dictionary += " " + numbers({a.x + x, a.y + y});
        }
        dictionary += " ]";
        break;
    }
    case Subtype::freeText:
        // The contents go in as raw PDF syntax, so they must already be a delimited string; a
        // stray bracket would break the dictionary being parsed.
        dictionary += " /Contents " + a.contents + " /DA (/Helv " + number(a.fontSize) + " Tf " +
                      colourOperands(a) + " rg)";
        break;
    case Subtype::line:
        dictionary += " /L [" +
                      numbers({a.x + a.start.first, a.y + a.start.second, a.x + a.end.first,
                               a.y + a.end.second}) +
                      "] /LE [/None /OpenArrow]";
        break;
    case Subtype::text:
        dictionary += " /Contents " + a.contents + " /Name /Note";
        break;
    case Subtype::ink: {
        dictionary += " /InkList [[";
        for (const auto& [x, y] : a.path) {
            dictionary += " " + numbers({a.x + x, a.y + y});
        }
        dictionary += " ]]";
        break;
    }
    case Subtype::square:
        break;
    }
    dictionary += " >>";
    QPDFObjectHandle annotation = QPDFObjectHandle::parse(dictionary);
    // The page and the appearance stream belong to this document and are attached as handles,
    // which the parsed text could not refer to.
    annotation.replaceKey("/P", page);
    annotation.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
    annotation.getKey("/AP").replaceKey("/N", appearance);
    return pdf.makeIndirectObject(annotation);
}

} // namespace

// Gives one frame per page in page order, so an index into the result is also the page index that
// write takes.
std::optional<std::vector<PDFPageFrame>>
PDFAnnotations::frames(const std::vector<std::uint8_t>& bytes) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", reinterpret_cast<const char*>(bytes.data()),
                              bytes.size());
        std::vector<PDFPageFrame> frames;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle cropBox = page.getCropBox();
            const QPDFObjectHandle::Rectangle crop = cropBox.getArrayAsRectangle();
            QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
            long long turn = rotate.isInteger() ? rotate.getIntValue() : 0;
            // Brings negative and large turns into 0 to 359: -90 becomes 270 and 450 becomes 90. A
            // turn that is not a multiple of 90, such as 45, is later reported as 0.
            turn = ((turn % 360) + 360) % 360;
            PDFPageFrame frame;
            // A PDF rectangle may name any two opposite corners, so [612 792 0 0] still gives
            // origin 0, 0 and size 612 by 792.
            frame.cropX = std::min(crop.llx, crop.urx);
            frame.cropY = std::min(crop.lly, crop.ury);
            frame.cropWidth = std::abs(crop.urx - crop.llx);
            frame.cropHeight = std::abs(crop.ury - crop.lly);
            frame.rotation = turn % 90 == 0 ? turn : 0;
            frames.push_back(frame);
        }
        return frames;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Marks are pairs of a zero-based page index and an annotation. A mark for a page that does not
// exist is skipped without failing the others, and an empty vector means failure.
std::vector<std::uint8_t>
PDFAnnotations::write(const std::vector<std::uint8_t>& bytes,
                      const std::vector<std::pair<std::int64_t, PDFAnnotation>>& marks,
                      bool flatten) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", reinterpret_cast<const char*>(bytes.data()),
                              bytes.size());
        QPDFPageDocumentHelper document(pdf);
        std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
        for (const auto& [index, annotation] : marks) {
            if (index < 0 || index >= static_cast<std::int64_t>(pages.size())) {
                continue;
            }
            QPDFObjectHandle page = pages[static_cast<std::size_t>(index)].getObjectHandle();
            QPDFObjectHandle annots = page.getKey("/Annots");
            if (!annots.isArray()) {
                annots = QPDFObjectHandle::newArray();
                // The new array is attached before the append; handles share the object, so the
                // item added below shows up in the page.
                page.replaceKey("/Annots", annots);
            }
            annots.appendItem(annotationObject(pdf, page, annotation));
        }
        if (flatten) {
            // Must follow the loop so the new marks are included; annotations the file already had
            // are covered too.
            document.flattenAnnotations();
        }
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        // The buffer can be fetched only after write, and the caller owns it.
        const std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return std::vector<std::uint8_t>(buffer->getBuffer(),
                                         buffer->getBuffer() + buffer->getSize());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rz
