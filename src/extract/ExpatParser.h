#pragma once

#include <cstdint>
#include <expat.h>
#include <span>

namespace rz {

// One expat parser set up for documents from outside: no DTD or external
// entity is ever loaded, and the protection against entity amplification
// ("billion laughs") is on with a tight factor. Handlers are set by the owner
// on `handle()`; a handler may stop the parse with XML_StopParser.
class ExpatParser {
public:
    // With namespaces, element and attribute names arrive as
    // "uri" separator "local" separator "prefix" (the parts that exist).
    static constexpr char namespaceSeparator = '\x01';

    explicit ExpatParser(bool namespaces);
    ~ExpatParser();
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;

    XML_Parser handle() const { return parser_; }

    // Feeds the whole input. True only when the document is well-formed to its
    // end and no handler stopped the parse; false also when the parser could
    // not be made.
    bool parseAll(std::span<const std::uint8_t> bytes);

private:
    XML_Parser parser_;
};

} // namespace rz
