/*
 * Feeds short XML strings to XMLTree::parse and checks either the tree that comes back or the null
 * pointer that marks a refused document. Every document passes through the local parse helper,
 * which turns the text into bytes first; two generators build documents that sit exactly at a size
 * limit or one past it. Where a tree is expected, the test asserts that it is non-null before
 * reading it, because the lookups hand out plain pointers into that tree. The tests share no
 * state, so they can run in any order.
 */
#include "extract/XMLTree.h"

#include "Bytes.h"

#include <gtest/gtest.h>

namespace rz {
namespace x_m_l_tree_test {

using test::bytesOf;

std::unique_ptr<XMLTree::Node> parse(std::string_view xml) {
    return XMLTree::parse(bytesOf(xml));
}

// The outermost element counts towards depth: nested(2) gives <e><e></e></e>, and nested(0) gives
// an empty string.
std::string nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) {
        xml += "<e>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</e>";
    }
    return xml;
}

// The count includes the root, which is why the loop starts at 1: withElements(3) gives
// <r><a/><a/></r>. Counts 0 and 1 both give a bare root. The children are siblings, so the depth
// stays at two and the nesting limit plays no part.
std::string withElements(std::size_t count) {
    std::string xml = "<r>";
    for (std::size_t i = 1; i < count; ++i) {
        xml += "<a/>";
    }
    return xml + "</r>";
}

TEST(XMLTreeTest, documents_nest_at_most_sixty_four_elements_deep) {
    auto tree = parse(nested(64));
    ASSERT_NE(tree, nullptr);
    const XMLTree::Node* node = tree.get();
    // Starts at 1 for the root, so 63 steps down through first children end at 64.
    int depth = 1;
    while (!node->children.empty()) {
        node = node->children.front().get();
        ++depth;
    }
    EXPECT_EQ(depth, 64);
    // One level too many loses the whole document; the tree is not cut off at the limit.
    EXPECT_EQ(parse(nested(65)), nullptr);
}

TEST(XMLTreeTest, documents_hold_at_most_two_hundred_thousand_elements) {
    auto tree = parse(withElements(200'000));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->children.size(), 199'999u);
    EXPECT_EQ(parse(withElements(200'001)), nullptr);
}

TEST(XMLTreeTest, a_prefixed_root_has_its_local_name_and_the_bound_namespace) {
    auto tree = parse(R"(<?xml version="1.0"?>
<ubl:Invoice xmlns:ubl="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
             xmlns:cbc="urn:cbc"><cbc:ID schemeID="0088" plain="p">42</cbc:ID><Bare/></ubl:Invoice>)");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->name, "Invoice");
    EXPECT_EQ(tree->namespaceName, "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
    const XMLTree::Node* id = tree->child("ID");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->namespaceName, "urn:cbc");
    EXPECT_EQ(id->text, "42");
    ASSERT_NE(id->attribute("schemeID"), nullptr);
    EXPECT_EQ(*id->attribute("schemeID"), "0088");
    EXPECT_EQ(id->attribute("missing"), nullptr);
    // Bare has no prefix and no default namespace is in scope, which gives nullopt and not an
    // empty string.
    EXPECT_EQ(tree->child("Bare")->namespaceName, std::nullopt);
}

TEST(XMLTreeTest, prefixed_attributes_keep_their_prefix_and_default_namespaces_apply) {
    auto tree = parse(R"(<r xmlns="urn:d" xmlns:x="urn:x" x:a="1" b="2"/>)");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->namespaceName, "urn:d");
    // Comparing the whole map also proves that the two xmlns declarations are not listed as
    // attributes.
    EXPECT_EQ(tree->attributes,
              (std::map<std::string, std::string, std::less<>>{{"x:a", "1"}, {"b", "2"}}));
}

TEST(XMLTreeTest, an_element_keeps_its_own_text_cdata_and_whitespace_but_not_its_childrens) {
    auto tree = parse("<r>x<c>inner</c>y<![CDATA[<&z>]]>\n  <d/>&amp;&#233;</r>");
    ASSERT_NE(tree, nullptr);
    // The pieces join in document order: "x", "y", the CDATA content, the line break with its two
    // spaces, then the two references decoded, &#233; becoming the UTF-8 bytes C3 A9.
    EXPECT_EQ(tree->text, "xy<&z>\n  &\xC3\xA9");
    EXPECT_EQ(tree->child("c")->text, "inner");
}

TEST(XMLTreeTest, lookups_take_direct_children_by_exact_name) {
    auto tree = parse("<r><a n='1'><b><c>deep</c></b></a><a n='2'><x/></a><A/></r>");
    ASSERT_NE(tree, nullptr);
    // An empty path takes no step and returns the starting node itself.
    EXPECT_EQ(tree->path({}), tree.get());
    EXPECT_EQ(*tree->child("a")->attribute("n"), "1");
    auto both = tree->all("a");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(*both[1]->attribute("n"), "2");
    EXPECT_EQ(tree->path({"a", "b", "c"})->text, "deep");
    // Only the first "a" is followed: the second one's "x" is never tried.
    EXPECT_EQ(tree->path({"a", "x"}), nullptr);
    EXPECT_EQ(tree->path({"missing", "b", "c"}), nullptr);
    EXPECT_EQ(tree->child("b"), nullptr); // no descendant search
    EXPECT_TRUE(tree->all("none").empty());
    // Names are case-sensitive, so "A" finds one element and "a" found the other two.
    EXPECT_EQ(tree->all("A").size(), 1u);
}

TEST(XMLTreeTest, comments_processing_instructions_and_prolog_are_dropped) {
    auto tree = parse("<?xml version='1.0' encoding='UTF-8'?><!-- c --><?pi data?>"
                      "<!DOCTYPE r><r><!-- inside --><?pi more?>t</r><!-- after -->");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->name, "r");
    EXPECT_TRUE(tree->children.empty());
    EXPECT_EQ(tree->text, "t");
}

TEST(XMLTreeTest, other_encodings_arrive_as_utf8) {
    std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><r>caf\xE9</r>";
    auto tree = parse(latin1);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->text, "caf\xC3\xA9");
}

TEST(XMLTreeTest, malformed_or_unsafe_documents_give_no_tree) {
    const std::string_view cases[] = {
        "",
        "not xml",
        "<r><a></r>",
        "<r>",
        "<r></r><second/>",
        "<p:r/>",                 // unbound prefix
        "<r>\xFF</r>",            // not UTF-8
        "<r attr='1' attr='2'/>", // repeated attribute
        "<r>&undefined;</r>",     // undeclared entity
    };
    for (std::string_view xml : cases) {
        // Streaming the input shows which case failed, and EXPECT lets the remaining ones still
        // run.
        EXPECT_EQ(parse(xml), nullptr) << xml;
    }
}

TEST(XMLTreeTest, external_entities_are_never_read) {
    auto tree = parse("<!DOCTYPE r [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>"
                      "<r>before&secret;after</r>");
    ASSERT_NE(tree, nullptr);
    // The reference to a declared external entity adds nothing to the text and parsing goes on,
    // whereas an undeclared entity fails the whole document.
    EXPECT_EQ(tree->text, "beforeafter");

    // An external DTD is not loaded either: its entities stay unknown.
    auto withDtd = parse("<!DOCTYPE r SYSTEM \"file:///etc/xml/catalog\"><r>x</r>");
    ASSERT_NE(withDtd, nullptr);
    EXPECT_EQ(withDtd->text, "x");
}

TEST(XMLTreeTest, entity_amplification_is_refused) {
    std::string laughs = "<!DOCTYPE r [<!ENTITY l0 \"laughing out loud, laughing out loud\">";
    // Each entity refers ten times to the one before, so l9 would expand to 10^9 copies of the
    // 36-character l0, about 36 billion characters from less than a kilobyte of input.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            laughs += "&l" + std::to_string(i - 1) + ";";
        }
        laughs += "\">";
    }
    laughs += "]><r>&l9;</r>";
    EXPECT_EQ(parse(laughs), nullptr);

    // A small internal entity still reads.
    auto tree = parse("<!DOCTYPE r [<!ENTITY co \"ACME GmbH\">]><r>&co;</r>");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->text, "ACME GmbH");
}

} // namespace x_m_l_tree_test
} // namespace rz
