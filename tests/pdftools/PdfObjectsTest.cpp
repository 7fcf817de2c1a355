/*
 * Checks the boundary between the program and the PDF objects module it loads at run time. The
 * first test loads the module and tries files that are not it, the second compares the message for
 * a missing module across languages and failure types, and the third makes page steps fail inside
 * the module and catches them on the program's side.
 */
#include "pdfobjects/PdfObjectsModule.h"

#include "core/Localized.h"
#include "pdftools/PDFDocument.h"
#include "pdftools/PDFTools.h"
#include "sign/SigningFailure.h"
#include "support/ModuleRefusals.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace rz {
namespace pdf_objects_test {

namespace fs = std::filesystem;

TEST(PdfObjectsModule, loads_the_built_module_and_refuses_what_is_not_one) {
    ASSERT_NE(PdfObjectsModule::get(), nullptr);
    EXPECT_TRUE(PdfObjects::available());

    testing::expectRefusesWhatIsNotTheModule("rizozazez-pdf-objects.so", [](const fs::path& path) {
        return PdfObjectsModule::load(path).has_value();
    });
}

TEST(PdfObjectsModule, a_missing_module_is_named_in_every_language) {
    for (const char* locale : {"en", "fr", "ar"}) {
        Interface::setLocale([locale] { return std::string(locale); });
        const std::string message = PdfObjects::unavailableMessage();
        EXPECT_EQ(PDFTools::Failure::objectsUnavailable().description(), message) << locale;
        EXPECT_EQ(SigningFailure::objectsUnavailable().description(), message) << locale;
        EXPECT_NE(message.find("rizozazez-pdf-objects.so"), std::string::npos) << locale;
        // An English word left in the French or Arabic message would mean it was not translated.
        if (std::string(locale) != "en") {
            EXPECT_EQ(message.find("Reinstall"), std::string::npos) << locale;
        }
    }
    // The locale source is shared by the whole process; left set, it would leave later tests in
    // Arabic.
    Interface::setLocale(nullptr);
}

// A page step that fails in the module is thrown again in the program, as
// the step's own failure was; the document stays usable.
TEST(PdfObjectsModule, a_failed_page_step_is_thrown_in_the_program) {
    PDFDocument document = PDFDocument::empty();
    const PDFDocument other = PDFDocument::empty();
    // An empty document has no page 0, so each step below must fail.
    EXPECT_THROW(document.rotation(0), std::runtime_error);
    EXPECT_THROW(document.setRotation(0, 90), std::runtime_error);
    EXPECT_THROW(document.pageSize(0), std::runtime_error);
    EXPECT_THROW(document.removePage(0), std::runtime_error);
    EXPECT_THROW(document.appendPage(other, 0), std::runtime_error);
    // The failed append left no partial page behind, and the document can still be written out.
    EXPECT_EQ(document.pageCount(), 0);
    EXPECT_FALSE(document.data().empty());
}

} // namespace pdf_objects_test
} // namespace rz
