/*
 * Joins a part's type and subtype into one lower-case name.
 */
#include "mail/MIMEPart.h"

#include "mail/MailText.h"

namespace rz {

std::string MIMEPart::mime() const {
    return MailText::lower(type + "/" + subtype);
}

} // namespace rz
