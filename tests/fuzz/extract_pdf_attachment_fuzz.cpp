// PDFs arrive from anywhere: the search for an attached e-invoice walks their
// embedded-files tree and decodes attachment streams. It may find nothing,
// but never crash, loop or decode without bound, and what it finds must be
// content within the limit whose profile guess is its own.
#include "extract/EmbeddedInvoices.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto found = rz::EmbeddedInvoices::find(std::span<const std::uint8_t>(data, size));
    if (!found) {
        return 0;
    }
    if (found->xml.size() > rz::EmbeddedInvoices::maximumXMLBytes ||
        rz::EmbeddedInvoices::profile(found->xml) != found->profile) {
        std::abort();
    }
    return 0;
}
