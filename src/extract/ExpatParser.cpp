#include "extract/ExpatParser.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace rz {
namespace {

// Expat counts lengths in int; larger inputs go in pieces.
constexpr std::size_t chunkSize = std::size_t{1} << 24;

// An e-invoice needs no entity that expands much: a document whose entities
// grow it more than tenfold once it passed 1 MiB of output is refused.
constexpr float maximumAmplification = 10.0f;
constexpr unsigned long long amplificationThreshold = 1ull << 20;

} // namespace

ExpatParser::ExpatParser(bool namespaces)
    : parser_(namespaces ? XML_ParserCreateNS(nullptr, namespaceSeparator)
                         : XML_ParserCreate(nullptr)) {
    if (parser_ == nullptr) {
        return;
    }
    if (namespaces) {
        XML_SetReturnNSTriplet(parser_, 1);
    }
    // No external-entity handler is set: expat itself never reads a file or
    // fetches anything, so a reference to an external entity is skipped.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser_, maximumAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser_, amplificationThreshold);
}

ExpatParser::~ExpatParser() {
    if (parser_ != nullptr) {
        XML_ParserFree(parser_);
    }
}

bool ExpatParser::parseAll(std::span<const std::uint8_t> bytes) {
    if (parser_ == nullptr) {
        return false;
    }
    std::size_t offset = 0;
    do {
        std::size_t length = std::min(chunkSize, bytes.size() - offset);
        bool last = offset + length == bytes.size();
        auto status = XML_Parse(parser_, reinterpret_cast<const char*>(bytes.data() + offset),
                                static_cast<int>(length), last ? XML_TRUE : XML_FALSE);
        if (status != XML_STATUS_OK) {
            return false;
        }
        offset += length;
    } while (offset < bytes.size());
    return true;
}

} // namespace rz
