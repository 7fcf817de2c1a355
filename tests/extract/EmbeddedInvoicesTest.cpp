/*
 * Builds small PDFs in memory and checks which attachment the search for an embedded invoice
 * returns, or that it returns none. A test creates streams, file specifications and tree nodes in
 * one AttachmentPdf, makes a node the root with setTree, and then has the whole serialised to
 * bytes for the search. Names decide whether an attachment is a candidate and its content whether
 * it is usable; several tests put a decoy before the right one to show that the walk goes on.
 * Others bound the walk in depth, repeated nodes and decoded size, and the last feeds XML straight
 * to the profile lookup.
 */
#include "extract/EmbeddedInvoices.h"

#include "AttachmentPdf.h"
#include "Bytes.h"

#include <gtest/gtest.h>

namespace rz {
namespace embedded_invoices_test {

using test::AttachmentPdf;
using test::bytesOf;

// The guideline element has no namespace prefix here, while the profile test writes it with one;
// the profile is found in both forms. Half of this text leaves the root element open, which the
// cut-off case relies on.
const std::string ciiXML = "<?xml version='1.0'?><rsm:CrossIndustryInvoice "
                           "xmlns:rsm='urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:"
                           "100'><rsm:ExchangedDocumentContext>"
                           "<GuidelineSpecifiedDocumentContextParameter><ID>urn:cen.eu:en16931:"
                           "2017</ID></GuidelineSpecifiedDocumentContextParameter>"
                           "</rsm:ExchangedDocumentContext></rsm:CrossIndustryInvoice>";
// Well-formed, but with neither the invoice root nor a guideline, so tests that accept it show
// that the search asks for no particular root element. Its text differs from ciiXML, which lets a
// test tell by content which attachment was taken.
const std::string otherXML = "<Invoice>second</Invoice>";

std::string textOf(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::optional<EmbeddedInvoice> findIn(AttachmentPdf& pdf) {
    // The bytes are taken from the builder as it stands, so setTree has to come before this call;
    // without it the PDF has no attachment tree.
    return EmbeddedInvoices::find(pdf.bytes());
}

TEST(EmbeddedInvoicesTest, finds_a_factur_x_attachment_with_its_content_and_profile) {
    AttachmentPdf pdf;
    pdf.setTree(pdf.node({AttachmentPdf::key("Invoice"), pdf.attachment("factur-x.xml", ciiXML)}));
    auto found = findIn(pdf);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (EmbeddedInvoice{"factur-x.xml",
                                       std::vector<std::uint8_t>(ciiXML.begin(), ciiXML.end()),
                                       "EN16931"}));
}

TEST(EmbeddedInvoicesTest, the_file_name_or_else_the_key_must_be_an_accepted_name) {
    struct Case {
        std::string name;
        std::optional<std::string> uf;
        std::optional<std::string> f;
        std::string key;
        std::optional<std::string> fileName;
    };
    // The UF name is used if there is one, else the F name, and F is not consulted once UF exists:
    // "invoice.xml" in UF hides an acceptable F. Either that file name or the key has to be an
    // accepted name, compared whole and without regard to case. The result carries the file name
    // in lower case even when the key was what qualified it, as with "Invoice.XML" under the key
    // "factur-x.xml"; the key is returned just when there is no file name.
    const Case cases[] = {
        {"file name under another key", "factur-x.xml", std::nullopt, "Invoice", "factur-x.xml"},
        {"no file name: the key", std::nullopt, std::nullopt, "ZUGFeRD-invoice.xml",
         "zugferd-invoice.xml"},
        {"accepted key, other file name", "Invoice.XML", std::nullopt, "factur-x.xml",
         "invoice.xml"},
        {"upper-case file name", "Factur-X.XML", std::nullopt, "k", "factur-x.xml"},
        {"second-choice file name", std::nullopt, "xrechnung.xml", "k", "xrechnung.xml"},
        {"the preferred name decides", "invoice.xml", "xrechnung.xml", "k", std::nullopt},
        {"a longer name", "my-factur-x.xml", std::nullopt, "my-factur-x.xml", std::nullopt},
        {"another file", "order.xml", std::nullopt, "order.xml", std::nullopt},
    };
    for (const Case& c : cases) {
        AttachmentPdf pdf;
        // The four members are the UF name, the F name, the UF stream and the F stream. The
        // content is the same usable XML in each case, so the names alone decide.
        auto specification = pdf.specification({c.uf, c.f, pdf.stream(ciiXML), std::nullopt});
        pdf.setTree(pdf.node({AttachmentPdf::key(c.key), specification}));
        auto found = findIn(pdf);
        EXPECT_EQ(found ? std::optional(found->fileName) : std::nullopt, c.fileName) << c.name;
    }
}

TEST(EmbeddedInvoicesTest, the_first_accepted_attachment_in_walking_order_wins) {
    AttachmentPdf pdf;
    // The kid is created first and its key sorts first, yet a node's own names are read before its
    // kids, so the parent's attachment is expected.
    auto kid = pdf.node({AttachmentPdf::key("a"), pdf.attachment("factur-x.xml", otherXML)});
    pdf.setTree(
        pdf.node({AttachmentPdf::key("b"), pdf.attachment("xrechnung.xml", ciiXML)}, {kid}));
    auto found = findIn(pdf);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fileName, "xrechnung.xml");

    AttachmentPdf kidsOnly;
    auto first = kidsOnly.node({AttachmentPdf::key("1"), kidsOnly.attachment("notes.txt", "x")});
    auto second =
        kidsOnly.node({AttachmentPdf::key("2"), kidsOnly.attachment("factur-x.xml", otherXML)});
    auto third =
        kidsOnly.node({AttachmentPdf::key("3"), kidsOnly.attachment("xrechnung.xml", ciiXML)});
    // Kids are walked from left to right: the first holds no accepted name, so the second wins
    // although the third would also do.
    kidsOnly.setTree(kidsOnly.node({}, {first, second, third}));
    found = findIn(kidsOnly);
    ASSERT_TRUE(found);
    EXPECT_EQ(textOf(found->xml), otherXML);
}

TEST(EmbeddedInvoicesTest, unusable_content_is_passed_over_and_the_walk_goes_on) {
    struct Case {
        std::string name;
        std::function<test::PdfObject(AttachmentPdf&)> first;
    };
    // Each first attachment has an accepted name and fails on its content alone. DCTDecode is the
    // JPEG filter, whose output is an image and not XML; the garbage under FlateDecode cannot be
    // inflated. None of these may end the search or raise an error.
    const Case cases[] = {
        {"XML cut off",
         [](AttachmentPdf& pdf) {
             return pdf.attachment("factur-x.xml", ciiXML.substr(0, ciiXML.size() / 2));
         }},
        {"not XML", [](AttachmentPdf& pdf) { return pdf.attachment("factur-x.xml", "%PDF-1.7"); }},
        {"no embedded-file dictionary",
         [](AttachmentPdf& pdf) {
             return pdf.specification({"factur-x.xml", std::nullopt, std::nullopt, std::nullopt});
         }},
        {"image-encoded only",
         [](AttachmentPdf& pdf) {
             return pdf.specification({"factur-x.xml", std::nullopt,
                                       pdf.encodedStream(ciiXML, "/DCTDecode"), std::nullopt});
         }},
        {"undecodable filter",
         [](AttachmentPdf& pdf) {
             return pdf.specification({"factur-x.xml", std::nullopt,
                                       pdf.encodedStream("garbage", "/FlateDecode"), std::nullopt});
         }},
    };
    for (const Case& c : cases) {
        AttachmentPdf pdf;
        pdf.setTree(
            pdf.node({AttachmentPdf::key("first"), c.first(pdf), AttachmentPdf::key("second"),
                      pdf.attachment("zugferd-invoice.xml", otherXML)}));
        auto found = findIn(pdf);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->fileName, "zugferd-invoice.xml") << c.name;
    }
}

TEST(EmbeddedInvoicesTest, content_comes_from_the_uf_stream_else_the_f_stream) {
    AttachmentPdf fOnly;
    // No file name is given, so the key has to qualify the attachment, and the only stream sits
    // under F.
    fOnly.setTree(fOnly.node(
        {AttachmentPdf::key("factur-x.xml"),
         fOnly.specification({std::nullopt, std::nullopt, std::nullopt, fOnly.stream(ciiXML)})}));
    auto found = findIn(fOnly);
    ASSERT_TRUE(found);
    EXPECT_EQ(textOf(found->xml), ciiXML);

    // F is also tried when the UF stream exists but cannot be used, not just when it is absent.
    // The two streams hold different XML, so a result taken from the wrong one would show.
    AttachmentPdf imageFirst;
    imageFirst.setTree(
        imageFirst.node({AttachmentPdf::key("factur-x.xml"),
                         imageFirst.specification({std::nullopt, std::nullopt,
                                                   imageFirst.encodedStream(otherXML, "/DCTDecode"),
                                                   imageFirst.stream(ciiXML)})}));
    found = findIn(imageFirst);
    ASSERT_TRUE(found);
    EXPECT_EQ(textOf(found->xml), ciiXML);

    // The hex pairs 3C 61 2F 3E spell "<a/>", and the final ">" is the filter's end mark, not
    // data.
    AttachmentPdf hexEncoded;
    hexEncoded.setTree(hexEncoded.node(
        {AttachmentPdf::key("factur-x.xml"),
         hexEncoded.specification({std::nullopt, std::nullopt,
                                   hexEncoded.encodedStream("3C612F3E>", "/ASCIIHexDecode"),
                                   std::nullopt})}));
    found = findIn(hexEncoded);
    ASSERT_TRUE(found);
    EXPECT_EQ(textOf(found->xml), "<a/>");
}

TEST(EmbeddedInvoicesTest, the_tree_is_read_to_depth_fifteen) {
    for (int depth : {15, 16}) {
        AttachmentPdf pdf;
        auto node = pdf.node({AttachmentPdf::key("x"), pdf.attachment("factur-x.xml", ciiXML)});
        // Wraps the leaf once per level, so it ends up exactly `depth` steps below the root, which
        // counts as depth 0. With 15 the leaf is still read, with 16 it is one step too deep.
        for (int level = depth - 1; level >= 0; --level) {
            node = pdf.node({}, {node});
        }
        pdf.setTree(node);
        EXPECT_EQ(findIn(pdf).has_value(), depth == 15) << depth;
    }
}

TEST(EmbeddedInvoicesTest, an_odd_last_name_entry_and_malformed_pairs_are_skipped) {
    AttachmentPdf pdf;
    auto accepted = pdf.attachment("factur-x.xml", ciiXML);
    // Three pairs and a lone key. The first has a good attachment but an integer for its key, the
    // second a name object where a dictionary belongs, the third a file with no accepted name. The
    // final key would qualify an attachment, but none follows it.
    pdf.setTree(pdf.node({test::PdfObject::integer(1), accepted, AttachmentPdf::key("a"),
                          test::PdfObject::name("/NotADictionary"), AttachmentPdf::key("b"),
                          pdf.attachment("notes.txt", "x"), AttachmentPdf::key("factur-x.xml")}));
    EXPECT_FALSE(findIn(pdf));
}

TEST(EmbeddedInvoicesTest, shared_and_cyclic_kids_are_walked_once_each) {
    // Fourteen levels of nodes whose kids are fifty references to the next
    // level, the last pointing back at the root: walked path by path this is
    // 50^14 visits before the root's second kid, which holds the invoice.
    AttachmentPdf pdf;
    // Starts without kids because the deepest level needs a reference to it; setKids closes the
    // cycle once the levels exist.
    auto root = pdf.node({});
    auto level =
        pdf.node({AttachmentPdf::key("n"), pdf.attachment("notes.txt", "x")}, {pdf.node({}), root});
    // Adds thirteen parents above the bottom node. They lie at depths 1 to 14, and the bottom
    // node's kids at 15, so the depth limit alone would not cut the walk short; nodes already seen
    // have to be skipped.
    for (int depth = 13; depth >= 1; --depth) {
        auto parent = pdf.node({AttachmentPdf::key("n"), pdf.attachment("notes.txt", "x")});
        parent.setKids(std::vector<test::PdfObject>(50, level));
        level = parent;
    }
    auto last = pdf.node({AttachmentPdf::key("x"), pdf.attachment("factur-x.xml", ciiXML)});
    // The tangle comes before the invoice, so the walk has to get through it to reach the second
    // kid.
    root.setKids({level, last});
    pdf.setTree(root);
    auto found = findIn(pdf);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fileName, "factur-x.xml");
}

TEST(EmbeddedInvoicesTest, oversized_content_is_refused_while_it_is_decoded) {
    // The two tags take seven bytes and blanks fill the rest, giving well-formed XML of exactly
    // the largest accepted size.
    std::string atLimit = "<a>" + std::string(EmbeddedInvoices::maximumXMLBytes - 7, ' ') + "</a>";
    ASSERT_EQ(atLimit.size(), EmbeddedInvoices::maximumXMLBytes);

    AttachmentPdf pdf;
    // One blank after the closing tag leaves the XML well-formed, so its size is the only ground
    // for refusing it. The small attachment behind it must then be found.
    pdf.setTree(pdf.node({AttachmentPdf::key("big"), pdf.attachment("factur-x.xml", atLimit + " "),
                          AttachmentPdf::key("small"), pdf.attachment("xrechnung.xml", otherXML)}));
    std::vector<std::uint8_t> bytes = pdf.bytes();
    EXPECT_LT(bytes.size(), 1'000'000u); // a bomb: small on disk, large when inflated
    auto found = EmbeddedInvoices::find(bytes);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fileName, "xrechnung.xml");

    // The limit itself is still accepted.
    AttachmentPdf exact;
    exact.setTree(
        exact.node({AttachmentPdf::key("big"), exact.attachment("factur-x.xml", atLimit)}));
    found = findIn(exact);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->xml.size(), EmbeddedInvoices::maximumXMLBytes);
}

TEST(EmbeddedInvoicesTest, documents_without_an_attachment_tree_give_nothing) {
    EXPECT_FALSE(EmbeddedInvoices::find(bytesOf("")));
    EXPECT_FALSE(EmbeddedInvoices::find(bytesOf("not a pdf at all")));
    EXPECT_FALSE(EmbeddedInvoices::find(bytesOf(ciiXML)));
    AttachmentPdf plain;
    EXPECT_FALSE(findIn(plain));
    std::vector<std::uint8_t> truncated = plain.bytes();
    // Cuts away the end of the file, where a PDF records the position of its cross-reference data.
    truncated.resize(truncated.size() / 3);
    EXPECT_FALSE(EmbeddedInvoices::find(truncated));

    AttachmentPdf emptyTree;
    emptyTree.setTree(emptyTree.node({}));
    EXPECT_FALSE(findIn(emptyTree));
}

// Files without the tree's name in their bytes are answered without being
// parsed; the name may still be compressed in an object stream, or written
// with escapes, and the tree is then found as before.
TEST(EmbeddedInvoicesTest, a_tree_named_in_an_object_stream_or_with_escapes_is_found) {
    AttachmentPdf pdf;
    pdf.setTree(pdf.node({AttachmentPdf::key("Invoice"), pdf.attachment("factur-x.xml", ciiXML)}));
    const std::vector<std::uint8_t> compressed = pdf.bytes(true);
    // Makes sure the name really is hidden from a plain byte search; otherwise the test would pass
    // without covering the compressed case.
    ASSERT_EQ(textOf(compressed).find("/EmbeddedFiles"), std::string::npos);
    auto found = EmbeddedInvoices::find(compressed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fileName, "factur-x.xml");

    // An escape anywhere in the name, its first character included.
    for (const char* written : {"/Embedded#46iles", "/#45mbeddedFiles", "/#45#6d#62eddedFiles"}) {
        std::string escaped = textOf(pdf.bytes());
        const std::size_t name = escaped.find("/EmbeddedFiles");
        ASSERT_NE(name, std::string::npos);
        // The plain name is 14 bytes long, slash included, and each escape is "#" with the two hex
        // digits of a character, as 46 for F. The escaped forms are longer, so whatever follows
        // moves away from the offsets the file recorded, and the invoice must be found all the
        // same.
        escaped.replace(name, 14, written);
        found = EmbeddedInvoices::find(bytesOf(escaped));
        ASSERT_TRUE(found) << written;
        EXPECT_EQ(found->fileName, "factur-x.xml") << written;
    }
}

TEST(EmbeddedInvoicesTest, the_profile_is_guessed_from_the_guideline_identifier) {
    const std::string element = "<ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>";
    struct Case {
        std::string identifier;
        std::optional<std::string> profile;
    };
    // The more specific word wins: an identifier with both "en16931" and "extended" is EXTENDED,
    // and "basicwl" is not taken for BASIC. The blanks probe how far after the element the lookup
    // reads: 570 leave the identifier in reach, 600 do not. The 580 accented letters take 1740
    // bytes, yet "en16931" behind them is found, so the distance is counted in visible characters
    // and not in bytes.
    const Case cases[] = {
        {"urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended", "EXTENDED"},
        {"urn:factur-x.eu:1p0:basicwl", "BASIC WL"},
        {"urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic", "BASIC"},
        {"urn:cen.eu:en16931:2017", "EN16931"},
        {"urn:factur-x.eu:1p0:minimum", "MINIMUM"},
        {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0", "XRECHNUNG"},
        {"URN:CEN.EU:EN16931:2017", "EN16931"},
        {"urn:fdc:peppol.eu:2017:poacc:billing:3.0", std::nullopt},
        {std::string(570, ' ') + "urn:cen.eu:en16931:2017", "EN16931"},
        {std::string(600, ' ') + "urn:cen.eu:en16931:2017", std::nullopt},
        // Each "é" written as e and a combining accent is one character.
        {[] {
             std::string accents;
             for (int i = 0; i < 580; ++i) {
                 accents += "e\xCC\x81";
             }
             return accents + "en16931";
         }(),
         "EN16931"},
    };
    for (const Case& c : cases) {
        std::string xml = "<x>" + element + c.identifier + "</ram:ID></x>";
        // The length identifies the case on failure, since some identifiers are mostly padding.
        EXPECT_EQ(EmbeddedInvoices::profile(bytesOf(xml)), c.profile) << c.identifier.size();
    }
    // The word counts just inside the guideline element, not in any other ID.
    EXPECT_EQ(EmbeddedInvoices::profile(bytesOf("<Invoice><ID>en16931</ID></Invoice>")),
              std::nullopt);
    // The byte FF cannot occur in UTF-8, and it spoils the lookup even though the identifier
    // before it is intact.
    EXPECT_EQ(EmbeddedInvoices::profile(bytesOf(element + "en16931\xFF")), std::nullopt);
}

} // namespace embedded_invoices_test
} // namespace rz
