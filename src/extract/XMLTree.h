#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz::XMLTree {

// Bounds of one parsed document.
constexpr std::size_t maximumDepth = 64;
constexpr std::size_t maximumElements = 200'000;

// One element: its local name and namespace, attributes, child elements and
// its own character data (CDATA included, untrimmed, without the text of its
// children).
struct Node {
    std::string name;
    std::optional<std::string> namespaceName;
    // Unprefixed attributes by their name, prefixed ones as "prefix:name".
    std::map<std::string, std::string, std::less<>> attributes;
    std::vector<std::unique_ptr<Node>> children;
    std::string text;

    // The first direct child of that local name (case-sensitive), or null.
    const Node* child(std::string_view localName) const;
    // Every direct child of that local name, in document order.
    std::vector<const Node*> all(std::string_view localName) const;
    // Follows `child` for each name in turn; null as soon as a step finds
    // nothing, the node itself for no names.
    const Node* path(std::initializer_list<std::string_view> localNames) const;
    // The attribute's value, or null.
    const std::string* attribute(std::string_view attributeName) const;
};

// The root element of the document, or null for malformed XML, an error of
// the parser, or a document deeper than maximumDepth or with more than
// maximumElements elements. Nothing outside the bytes is read.
std::unique_ptr<Node> parse(std::span<const std::uint8_t> bytes);

} // namespace rz::XMLTree
