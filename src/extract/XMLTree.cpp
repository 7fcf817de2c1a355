/*
 * Turns XML bytes into a tree of nodes through Expat's callbacks and offers lookups on that tree.
 * parse() registers the handlers and passes them a shared Builder. Each accepted start tag hangs a
 * node under the innermost open element, text goes to that same element, and the end tag closes
 * it. Lookups compare local names and ignore the namespace, and the pointers they return are
 * borrowed from the tree.
 */
#include "extract/XMLTree.h"

#include "extract/ExpatParser.h"

namespace rz::XMLTree {
namespace {

struct Builder {
    XML_Parser parser = nullptr;
    std::unique_ptr<Node> root;
    // The open elements, outermost first. These pointers don't own: root owns the tree, and moving
    // a unique_ptr leaves its node in place, so they stay valid.
    std::vector<Node*> stack;
    std::size_t count = 0;
    bool aborted = false;
};

struct SplitName {
    std::optional<std::string_view> namespaceName;
    std::string_view localName;
    std::optional<std::string_view> prefix;
};

// Expat reports "uri SEP local SEP prefix", "uri SEP local" or "local".
SplitName splitName(std::string_view reported) {
    // With "|" standing for the separator, "urn:x|Total|p" gives namespace "urn:x", local name
    // "Total" and prefix "p"; "urn:x|Total" leaves the prefix unset.
    auto first = reported.find(ExpatParser::namespaceSeparator);
    if (first == std::string_view::npos) {
        return {std::nullopt, reported, std::nullopt};
    }
    SplitName split{reported.substr(0, first), reported.substr(first + 1), std::nullopt};
    auto second = split.localName.find(ExpatParser::namespaceSeparator);
    if (second != std::string_view::npos) {
        split.prefix = split.localName.substr(second + 1);
        split.localName = split.localName.substr(0, second);
    }
    return split;
}

// The last non-empty piece between colons, or the name as it is when there
// is none.
std::string_view lastColonPiece(std::string_view name) {
    // Empty pieces never replace the last one found: "a:b" gives "b", "a:" gives "a", and ":"
    // comes back unchanged.
    std::string_view last;
    std::size_t start = 0;
    while (start <= name.size()) {
        auto end = name.find(':', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (end > start) {
            last = name.substr(start, end - start);
        }
        start = end + 1;
    }
    return last.empty() ? name : last;
}

void startElement(void* data, const XML_Char* reportedName, const XML_Char** attributes) {
    auto& builder = *static_cast<Builder*>(data);
    ++builder.count;
    // Checked before the node is created, so exactly maximumDepth open elements and
    // maximumElements in total are still accepted. Expat may deliver an end tag after the stop;
    // that does no harm, since parse() discards an aborted tree.
    if (builder.stack.size() >= maximumDepth || builder.count > maximumElements) {
        builder.aborted = true;
        XML_StopParser(builder.parser, XML_FALSE);
        return;
    }
    SplitName split = splitName(reportedName);
    auto node = std::make_unique<Node>();
    node->name = std::string(lastColonPiece(split.localName));
    if (split.namespaceName) {
        node->namespaceName = std::string(*split.namespaceName);
    }
    for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
        SplitName attributeName = splitName(attribute[0]);
        // Attributes keep their prefix, unlike elements, so "p:id" and "id" on one element stay
        // separate entries.
        std::string key = attributeName.prefix ? std::string(*attributeName.prefix) + ":" +
                                                     std::string(attributeName.localName)
                                               : std::string(attributeName.localName);
        node->attributes.insert_or_assign(std::move(key), std::string(attribute[1]));
    }
    Node* raw = node.get();
    if (!builder.stack.empty()) {
        builder.stack.back()->children.push_back(std::move(node));
    } else if (!builder.root) {
        builder.root = std::move(node);
    } else {
        return; // expat reports no second root; nothing else would own the node
    }
    builder.stack.push_back(raw);
}

void endElement(void* data, const XML_Char*) {
    auto& builder = *static_cast<Builder*>(data);
    if (!builder.stack.empty()) {
        builder.stack.pop_back();
    }
}

// Character data and CDATA content arrive here alike, already UTF-8.
void characters(void* data, const XML_Char* text, int length) {
    auto& builder = *static_cast<Builder*>(data);
    if (!builder.stack.empty() && length > 0) {
        // Expat may deliver one run of text in several calls, hence the append. For
        // "<a>x<b>y</b>z</a>", a ends up with "xz" and b with "y".
        builder.stack.back()->text.append(text, static_cast<std::size_t>(length));
    }
}

} // namespace

const Node* Node::child(std::string_view localName) const {
    for (const auto& node : children) {
        if (node->name == localName) {
            return node.get();
        }
    }
    return nullptr;
}

std::vector<const Node*> Node::all(std::string_view localName) const {
    std::vector<const Node*> found;
    for (const auto& node : children) {
        if (node->name == localName) {
            found.push_back(node.get());
        }
    }
    return found;
}

// Follows the first match at each level without backtracking: if the first "A" has no "B", the
// result is null even when a second "A" has one. An empty list gives the node itself.
const Node* Node::path(std::initializer_list<std::string_view> localNames) const {
    const Node* node = this;
    for (std::string_view localName : localNames) {
        node = node->child(localName);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

const std::string* Node::attribute(std::string_view attributeName) const {
    auto found = attributes.find(attributeName);
    return found == attributes.end() ? nullptr : &found->second;
}

std::unique_ptr<Node> parse(std::span<const std::uint8_t> bytes) {
    ExpatParser parser(true);
    if (parser.handle() == nullptr) {
        return nullptr;
    }
    Builder builder;
    builder.parser = parser.handle();
    XML_SetUserData(parser.handle(), &builder);
    XML_SetElementHandler(parser.handle(), startElement, endElement);
    XML_SetCharacterDataHandler(parser.handle(), characters);
    if (!parser.parseAll(bytes) || builder.aborted) {
        return nullptr;
    }
    return std::move(builder.root);
}

} // namespace rz::XMLTree
