/*
 * Ties each template key to its raw text and hashes a whole template record. The hash reads the
 * key through toRaw, so it follows the table's text, not the enumerator's number.
 */
#include "records/EmailTemplateRecord.h"

namespace rz {
namespace {

constexpr auto emailTemplateKeys = rawTextCases<EmailTemplateRecord::Key>({
    {EmailTemplateRecord::Key::document, "document"},
    {EmailTemplateRecord::Key::bundle, "bundle"},
    {EmailTemplateRecord::Key::reminder, "reminder"},
    {EmailTemplateRecord::Key::support, "support"},
    {EmailTemplateRecord::Key::custom, "custom"},
});

} // namespace

RZ_RAW_TEXT_CASES(EmailTemplateRecord::Key, emailTemplateKeys);

} // namespace rz

std::size_t std::hash<rz::EmailTemplateRecord>::operator()(
    const rz::EmailTemplateRecord& record) const noexcept {
    // Takes in only fields that the defaulted equality compares, so equal records hash alike.
    std::size_t h = std::hash<std::string>{}(record.id);
    // Order counts: from 0, mixing 2 then 3 gives 65, but 3 then 2 gives 95. Overflow wraps, as
    // std::size_t is unsigned.
    const auto mix = [&h](std::size_t value) { h = h * 31 + value; };
    mix(std::hash<std::string>{}(record.entityId));
    mix(std::hash<std::string_view>{}(rz::toRaw(record.key)));
    mix(std::hash<std::string>{}(record.name));
    mix(std::hash<std::string>{}(record.language));
    mix(std::hash<std::string>{}(record.subject));
    mix(std::hash<std::string>{}(record.body));
    mix(std::hash<bool>{}(record.isDefault));
    mix(std::hash<rz::Instant::rep>{}(record.updatedAt.time_since_epoch().count()));
    return h;
}
