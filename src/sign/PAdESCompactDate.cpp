/*
 * Parses with the same 4 and false that pdfDate passes to TimeText::written.
 */
#include "sign/PAdESCompactDate.h"

#include "sign/TimeText.h"

namespace rz {

std::optional<Instant> PAdES::parseCompact(std::string_view text) {
    return TimeText::read(text, 4, false);
}

} // namespace rz
