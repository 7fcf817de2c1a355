// DER reaches the signing library from outside as certificates in PKCS #12
// files and signatures, CMS signatures in PDFs and timestamp replies from the
// network. Every reader must refuse what it cannot read with its own failure,
// never crash, read past the data, recurse without bound or accept elements
// beyond the limits for outside input.
//
// The input goes to the element parser, whose pieces must put the input back
// together, to the limits check, whose verdict must match a walk of the
// tree, and to the certificate, signature and timestamp-token readers.
#include "core/Error.h"
#include "sign/CMS.h"
#include "sign/CertificateInfo.h"
#include "sign/DER.h"
#include "sign/TimestampAuthority.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

using rz::DER::Node;

// The deepest constructed nesting below `node`, walking only where the
// limits check said the tree is shallow enough.
int depthOf(const Node& node, int depth) {
    int deepest = depth;
    if (!node.isConstructed()) {
        return deepest;
    }
    for (const Node& child : node.children()) {
        deepest = std::max(deepest, depthOf(child, depth + 1));
    }
    return deepest;
}

void checkElements(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> rebuilt;
    try {
        for (const Node& node : rz::DER::parseAll(data)) {
            if (node.encoded.size() < node.content.size() + 2 ||
                !std::equal(node.content.begin(), node.content.end(),
                            node.encoded.end() -
                                static_cast<std::ptrdiff_t>(node.content.size()))) {
                std::abort();
            }
            rebuilt.insert(rebuilt.end(), node.encoded.begin(), node.encoded.end());
            (void)node.oid();
            (void)node.string();
            (void)node.integer();
        }
        if (!std::equal(rebuilt.begin(), rebuilt.end(), data.begin(), data.end())) {
            std::abort();
        }
    } catch (const rz::DER::ParseError&) {
    }
}

void checkLimits(std::span<const std::uint8_t> data) {
    const rz::DER::Limits limits{data.size(), 12};
    try {
        rz::DER::checkLimits(data, limits);
    } catch (const rz::DER::ParseError&) {
        return;
    }
    const Node outer = rz::DER::parse(data);
    // A primitive child counts as one more level, as the check counts it.
    if (depthOf(outer, 1) > limits.maximumDepth) {
        std::abort();
    }
}

void readAsOutsideInput(std::span<const std::uint8_t> data) {
    try {
        (void)rz::CertificateInfo::read(data);
    } catch (const rz::Error&) {
    }
    try {
        (void)rz::CMS::read(data);
    } catch (const rz::DER::ParseError&) {
    }
    (void)rz::TimestampAuthority::tstInfo(data);
    (void)rz::TimestampAuthority::read(data);
    (void)rz::TimestampAuthority::verifies(data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    checkElements(input);
    checkLimits(input);
    readAsOutsideInput(input);
    return 0;
}
