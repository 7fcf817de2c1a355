/*
 * Checks how PDFStructure reads a PDF from its last trailer: size, catalog, pages in order, and
 * the failure given when one of these can't be read. Documents are built with pdf_fixture,
 * sometimes damaged by a replacement of equal length, then passed to read() or failureOf(). Other
 * tests call the text searches directly, since the reader's results depend on how strictly these
 * match object headers, keys and references. The page tree tests set the limits of the walk: its
 * order, its depth, and what happens when nodes are named again.
 */
#include "sign/PDFStructure.h"

#include "sign/PDFScan.h"
#include "sign/PdfFixture.h"

#include <gtest/gtest.h>

namespace rz {
namespace pdf_structure_test {

using pdf_fixture::Objects;

// Gives std::nullopt when the document is read without failure. The notAPDF case is turned into a
// fixed word, and any other failure is compared by its text. An exception of another type isn't
// caught and fails the test.
std::optional<std::string> failureOf(const std::string& pdf) {
    try {
        PDFStructure::read(pdf_fixture::bytes(pdf));
    } catch (const PAdES::Failure& failure) {
        return failure.errorCase() == PAdES::Failure::Case::notAPDF ? "notAPDF" : failure.text();
    }
    return std::nullopt;
}

PDFStructure read(const std::string& pdf) {
    return PDFStructure::read(pdf_fixture::bytes(pdf));
}

// Keeps the order of structure.pages, so the tests check the page order along with the numbers.
std::vector<std::int64_t> pageNumbers(const PDFStructure& structure) {
    std::vector<std::int64_t> numbers;
    for (const PDFStructure::Object& page : structure.pages) {
        numbers.push_back(page.number);
    }
    return numbers;
}

// A page tree of `levels` single-kid nodes above one page: node 10 + depth.
Objects chain(int levels) {
    Objects objects;
    objects[1] = "<< /Type /Catalog /Pages 10 0 R >>";
    for (int depth = 0; depth < levels; ++depth) {
        objects[10 + depth] =
            "<< /Type /Pages /Kids [" + std::to_string(11 + depth) + " 0 R] /Count 1 >>";
    }
    // The page comes right after the last node: chain(31) has nodes 10 to 40 and page 41.
    objects[10 + levels] = "<< /Type /Page /MediaBox [0 0 100 100] >>";
    return objects;
}

TEST(PDFStructure, reads_the_last_trailer_its_catalog_and_pages) {
    // Two pages make objects 1 to 7, hence a /Size of 8. /Info borrows number 7, which is really a
    // content stream, because what is checked is the number read from the trailer.
    const std::string pdf = pdf_fixture::write(
        pdf_fixture::pagesDocument(2), " /Info 7 0 R /ID [<0123456789ABCDEF> <FEDCBA9876543210>]");
    const PDFStructure structure = read(pdf);
    EXPECT_EQ(structure.size, 8);
    EXPECT_EQ(structure.catalog.number, 1);
    EXPECT_EQ(structure.catalog.body, "/Type /Catalog /Pages 2 0 R");
    EXPECT_EQ(structure.info, 7);
    EXPECT_EQ(structure.id, "[<0123456789ABCDEF> <FEDCBA9876543210>]");
    EXPECT_EQ(pageNumbers(structure), (std::vector<std::int64_t>{4, 6}));
    EXPECT_EQ(structure.startxref, pdf_fixture::lastStartxref(pdf));

    const PDFStructure plain = read(pdf_fixture::write(pdf_fixture::pagesDocument(1)));
    // /Info and /ID are optional, and a trailer without them is read without failure.
    EXPECT_FALSE(plain.info);
    EXPECT_FALSE(plain.id);
}

TEST(PDFStructure, an_incremental_update_that_redefines_the_catalog_is_read_from_it) {
    const std::string original = pdf_fixture::write(pdf_fixture::pagesDocument(1));
    // One page makes objects 1 to 5, so the /Size stays 6 when the update redefines object 1 and
    // adds none. Both definitions are in the file, and the later one must be used.
    const std::string updated =
        pdf_fixture::update(original, {{1, "<< /Type /Catalog /Pages 2 0 R /Lang (fr) >>"}}, 6);
    const PDFStructure structure = read(updated);
    EXPECT_EQ(structure.catalog.body, "/Type /Catalog /Pages 2 0 R /Lang (fr)");
    EXPECT_EQ(structure.startxref, pdf_fixture::lastStartxref(updated));
}

TEST(PDFStructure, refuses_what_it_cannot_read_with_the_detail) {
    const std::string good = pdf_fixture::write(pdf_fixture::pagesDocument(1));
    // Cutting the file here removes the last startxref and all that follows it, while the trailer
    // stays.
    const std::size_t keyword = good.rfind("startxref");
    // The offset is right but shares its line with %%EOF, and the reader then reports that there
    // is no startxref.
    std::string sameLine = good.substr(0, keyword) + "startxref\n" +
                           std::to_string(pdf_fixture::lastStartxref(good)) + " %%EOF\n";
    std::string badRoot = good;
    // The replacements in this test have the length of what they replace, so the offsets in the
    // table and after startxref remain true and the damaged word is the one thing wrong.
    badRoot.replace(badRoot.find("/Root 1 0 R"), 11, "/Root 1 0 X");
    std::string noCatalog = good;
    // With its header misspelt, object 1 has no definition in plain text, as if it were packed in
    // an object stream. The line break in the search keeps it from matching inside a longer number
    // such as 11 0 obj.
    noCatalog.replace(noCatalog.find("\n1 0 obj"), 8, "\n1 0 xbj");
    // A failure of std::nullopt would mean that the document is read. Each case here expects one,
    // and its exact text, so that a document isn't refused for some other reason than the one
    // named.
    const struct {
        std::string name;
        std::string pdf;
        std::optional<std::string> failure;
    } cases[] = {
        {"a space before the header", " " + good, "notAPDF"},
        {"no header at all", "hello", "notAPDF"},
        {"the offset on the keyword's line with the marker", sameLine, "no startxref"},
        {"no startxref", good.substr(0, keyword), "no startxref"},
        {"no trailer keyword",
         [&] {
             std::string pdf = good;
             pdf.replace(pdf.rfind("trailer"), 7, "tRailer");
             return pdf;
         }(),
         "no trailer (cross-reference streams aren't read)"},
        {"a /Root whose third piece is not R", badRoot, "trailer without /Size or /Root"},
        {"a catalog only inside an object stream", noCatalog, "no catalog"},
        {"a catalog without /Pages",
         pdf_fixture::write({{1, "<< /Type /Catalog >>"}, {2, "<< /Type /Page >>"}}),
         "no page tree"},
        {"an encrypted document",
         pdf_fixture::write(pdf_fixture::pagesDocument(1), " /Encrypt 9 0 R"),
         "the document is encrypted"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(failureOf(example.pdf), example.failure) << example.name;
    }
}

// A later revision written as a cross-reference stream, after a first
// revision with a classic trailer: reading the old trailer would give the
// old /Size and /Root.
TEST(PDFStructure, a_newest_revision_with_a_cross_reference_stream_is_refused) {
    std::string pdf = pdf_fixture::write(pdf_fixture::pagesDocument(1));
    const std::int64_t previous = pdf_fixture::lastStartxref(pdf);
    // The offsets are taken just before each object is appended, because the stream's entries must
    // hold the positions where the objects start.
    const std::size_t catalog = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Lang (fr) >>\nendobj\n";
    const std::size_t stream = pdf.size();
    std::string entries;
    // Writes one entry as /W [1 2 0] lays it out: one byte of type, two of offset with the high
    // byte first, and no third field. Offset 600, for example, becomes 01 02 58. Two bytes are
    // enough while the file stays below 65536 bytes.
    const auto entry = [&](int type, std::size_t field) {
        entries += static_cast<char>(type);
        entries += static_cast<char>((field >> 8) & 0xff);
        entries += static_cast<char>(field & 0xff);
    };
    entry(1, catalog);
    entry(1, stream);
    // /Index [1 1 6 1] means one entry starting at object 1 and one at object 6, in the order in
    // which they were added above: the catalog, then this stream itself.
    pdf += "6 0 obj\n<< /Type /XRef /Size 7 /Root 1 0 R /Prev " + std::to_string(previous) +
           " /W [1 2 0] /Index [1 1 6 1] /Length " + std::to_string(entries.size()) +
           " >>\nstream\n" + entries + "\nendstream\nendobj\nstartxref\n" + std::to_string(stream) +
           "\n%%EOF\n";
    EXPECT_EQ(failureOf(pdf), "no trailer (cross-reference streams aren't read)");

    // The same stream with the offset pointing elsewhere is still found after
    // the last trailer.
    std::string misplaced = pdf;
    // The last place where the stream's offset is written is the line after startxref, so
    // searching from the end replaces that number. It then points at the first revision's table,
    // which is a valid one.
    misplaced.replace(misplaced.rfind(std::to_string(stream)), std::to_string(stream).size(),
                      std::to_string(previous));
    EXPECT_EQ(failureOf(misplaced), "no trailer (cross-reference streams aren't read)");
}

TEST(PDFStructure, object_headers_count_after_line_breaks_only) {
    const std::string body = "<< /Type /Catalog >>";
    // A line feed, both together or a lone carriage return may come before a header. A space may
    // not, and 15 0 obj isn't taken for object 5, whose number is just its ending.
    EXPECT_EQ(PDFStructure::object(5, "x\n5 0 obj\n" + body), "/Type /Catalog");
    EXPECT_EQ(PDFStructure::object(5, "x\r\n5 0 obj " + body), "/Type /Catalog");
    EXPECT_EQ(PDFStructure::object(5, "x\r5 0 obj" + body), "/Type /Catalog");
    EXPECT_FALSE(PDFStructure::object(5, "x 5 0 obj" + body));
    EXPECT_FALSE(PDFStructure::object(5, "x\n15 0 obj" + body));
    // The last definition after a line feed wins over any after a carriage return.
    EXPECT_EQ(PDFStructure::object(5, "\n5 0 obj<</A 1>>\r5 0 obj<</A 3>>\n5 0 obj<</A 2>>"),
              "/A 2");
}

// The fast searches must find exactly what std::string_view's searches find,
// at every start, for tokens that overlap themselves, fill the text, stand at
// its very ends or are longer than it.
TEST(PDFStructure, searches_by_last_byte_find_what_the_standard_searches_find) {
    const std::string_view texts[] = {
        "",
        "j",
        " 0 obj",
        "x\n1 0 obj\n<< >>\n1 0 objj 0 obj\r1 0 obj",
        "objobjobj",
        "aaaa",
        "Tj Tj 0 obj TJ\n12 0 obj",
    };
    const std::string_view tokens[] = {"j",  " 0 obj", "\n1 0 obj", "objobj",
                                       "aa", "Tj",     "\r1 0 obj"};
    // Every token is tried on every text, also those it doesn't occur in. In "objobjobj", for
    // example, "objobj" is found at 0 from the start and at 3 from the end, so a search that skips
    // too far after a partial match would fail.
    for (const std::string_view text : texts) {
        for (const std::string_view token : tokens) {
            EXPECT_EQ(PDFScan::rfindByLastByte(text, token), text.rfind(token))
                << text << " / " << token;
            // The start goes one past the end of the text, where the standard search finds nothing
            // and the fast one must not read.
            for (std::size_t from = 0; from <= text.size() + 1; ++from) {
                EXPECT_EQ(PDFScan::findByLastByte(text, token, from), text.find(token, from))
                    << text << " / " << token << " from " << from;
            }
        }
    }
}

TEST(PDFStructure, searches_read_keys_references_and_dictionaries_as_written) {
    // Spaces and tabs may stand between a key and its number, but a line break may not, and the
    // same holds for reference().
    EXPECT_EQ(PDFStructure::integer("/Size", "/Size 12 /Root"), 12);
    EXPECT_EQ(PDFStructure::integer("/Size", "/Size\t 7"), 7);
    EXPECT_FALSE(PDFStructure::integer("/Size", "/Size\n7"));
    EXPECT_FALSE(PDFStructure::integer("/Size", "/Size x"));
    EXPECT_EQ(PDFStructure::reference("/Root", "/Root 3 0 R>>"), 3);
    // reference() goes on past the longer key /RootX to the next match, whereas integer() stops at
    // /SizeX and gives nothing. A caller can't swap one for the other.
    EXPECT_EQ(PDFStructure::reference("/Root", "/RootX 9 0 R /Root 3 0 R"), 3);
    EXPECT_FALSE(PDFStructure::integer("/Size", "/SizeX 4 /Size 5"));
    // A dictionary written in place isn't a reference, so the caller gets nothing and must handle
    // that form itself.
    EXPECT_FALSE(PDFStructure::reference("/AcroForm", "/AcroForm << /Fields [] >>"));
    EXPECT_FALSE(PDFStructure::reference("/Root", "/Root\n3 0 R"));
    // Nested brackets are counted, so the dictionary ends at the bracket that closes the first
    // one. If that bracket is missing, there is no result, not a partial one.
    EXPECT_EQ(PDFStructure::dictionary("x << /A << /B 1 >> /C >> y", 0), "/A << /B 1 >> /C");
    // The range includes the brackets and its end is one past the last: "<<>>" after two letters
    // is 2 to 6.
    EXPECT_EQ(PDFStructure::dictionaryRange("ab<<>>", 0), (PDFStructure::Range{2, 6}));
    EXPECT_FALSE(PDFStructure::dictionary("<< /A << /B >>", 0));
    EXPECT_FALSE(PDFStructure::dictionary("no dictionary", 0));
    // Brackets and white space are skipped, and a pair of digits may be split by them: B and 7
    // make 0xb7. A last digit without a partner is dropped.
    EXPECT_EQ(PAdES::hexDecode("<3a B>\n7"), (DER::Bytes{0x3a, 0xb7}));
    EXPECT_EQ(PAdES::hexDecode("abc"), (DER::Bytes{0xab}));
}

TEST(PDFStructure, page_trees_are_read_depth_first_and_to_depth_31) {
    Objects objects;
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    // Node 3 is walked to its end before 9 is read, which gives 5, 4, 9: the order of /Kids, not
    // of the numbers. Page 8 is missing because its reference has generation 1.
    objects[2] = "<< /Type /Pages /Kids [3 0 R\n9 0 R 8 1 R] >>";
    objects[3] = "<< /Type /Pages /Kids [5 0 R 4 0 R] >>";
    objects[4] = "<< /Type /Page >>";
    objects[5] = "<< /Type /Page >>";
    objects[8] = "<< /Type /Page >>";
    objects[9] = "<< /Type /Page >>";
    EXPECT_EQ(pageNumbers(read(pdf_fixture::write(objects))), (std::vector<std::int64_t>{5, 4, 9}));

    // A node without /Kids is the one page.
    const PDFStructure single =
        read(pdf_fixture::write({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Count 0 >>"}}));
    EXPECT_EQ(pageNumbers(single), (std::vector<std::int64_t>{2}));

    // The root node has depth 0, so page 41 is at depth 31 and is still read. One more level puts
    // the page at depth 32, out of reach, and the document is refused for having no first page.
    EXPECT_EQ(pageNumbers(read(pdf_fixture::write(chain(31)))), (std::vector<std::int64_t>{41}));
    EXPECT_EQ(failureOf(pdf_fixture::write(chain(32))), "no first page");
}

TEST(PDFStructure, a_page_tree_that_names_nodes_again_is_walked_once) {
    // Every node names its child twice and its parent: without a guard the
    // walk would make 2^31 calls.
    Objects objects;
    objects[1] = "<< /Type /Catalog /Pages 10 0 R >>";
    for (int depth = 0; depth < 40; ++depth) {
        const std::string child = std::to_string(11 + depth) + " 0 R";
        // At depth 5, for example, node 15 names 16 twice, then 14, then page 99. Node 10 has no
        // parent, so std::max makes it name itself.
        objects[10 + depth] = "<< /Type /Pages /Kids [" + child + " " + child + " " +
                              std::to_string(std::max(10, 9 + depth)) + " 0 R 99 0 R] >>";
    }
    objects[99] = "<< /Type /Page >>";
    const PDFStructure structure = read(pdf_fixture::write(objects));
    // All forty nodes name page 99, yet it is listed once. Node 49 names 50, which isn't defined,
    // and this adds no page and causes no failure.
    EXPECT_EQ(pageNumbers(structure), (std::vector<std::int64_t>{99}));
}

} // namespace pdf_structure_test
} // namespace rz
