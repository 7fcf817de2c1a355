/*
 * Answers from a copy's record what the section shows of it and which actions it offers. The tip
 * for signing again asks isLocked, as the presenter does before it starts signing, so the two
 * agree on which copies are closed.
 */
#include "Detail/SignedCopiesTexts.h"

#include "core/Localized.h"
#include "model/Format.h"

namespace rz::signed_copies {

std::string heading(long long count) {
    return L("Signed copies · %lld", {count},
             "Detail pane: heading of the signed copies, with their number");
}

std::string fileName(std::string_view signedPath) {
    // A path without a slash is returned whole; "signed/a.pdf" gives "a.pdf".
    const auto slash = signedPath.find_last_of('/');
    return std::string(slash == std::string_view::npos ? signedPath : signedPath.substr(slash + 1));
}

std::string details(const SignatureEventRecord& copy) {
    std::string text;
    // The separator comes only with a page, so a copy without one starts at its kind. The page is
    // ungrouped, so that 1200 gets no thousands separator.
    if (copy.page) {
        text = L("signature p. %lld", {LocalizedArgument::ungrouped(*copy.page)},
                 "Detail pane: the page of a signed copy that carries the signature") +
               Interface::separator();
    }
    return text + (copy.certificateId ? L("certificate", {}, "Detail pane: a signed copy's kind")
                                      : L("visible", {}, "Detail pane: a signed copy's kind"));
}

bool isCertificate(const SignatureEventRecord& copy) {
    return copy.certificateId.has_value() || copy.level.has_value();
}

bool isLocked(const SignatureEventRecord& copy) {
    return copy.docmdp == 1;
}

std::string signAgainTip(const SignatureEventRecord& copy) {
    return isLocked(copy) ? L("This copy is locked: another signature would break the first one")
                          : L("Add another certificate signature; the ones in this copy stay "
                              "valid");
}

std::string suggestedName(std::string_view vendor, const std::optional<std::string>& docNumber) {
    const std::string joined =
        Format::shortVendor(vendor) + " " + docNumber.value_or("") + " signed.pdf";
    // Two spaces become one, in one pass, so that a missing number leaves no
    // gap.
    std::string name;
    // At the last character compare sees a single character, which never equals two spaces, so
    // nothing is read past the end. "Acme  signed.pdf" becomes "Acme signed.pdf", while three
    // spaces in a row become two.
    for (std::size_t at = 0; at < joined.size(); ++at) {
        if (joined.compare(at, 2, "  ") == 0) {
            name += ' ';
            ++at;
        } else if (joined[at] == '/') {
            // A slash would make the save panel read the name as a folder.
            name += '-';
        } else {
            name += joined[at];
        }
    }
    return name;
}

} // namespace rz::signed_copies
