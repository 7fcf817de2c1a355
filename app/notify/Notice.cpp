/*
 * Translates notice kinds into their category texts and back by searching one shared table, so the
 * two directions can't disagree.
 */
#include "notify/Notice.h"

#include <array>
#include <utility>

namespace rz {

namespace {

// A new kind needs a row here and a larger size; without the row its text is empty and no text
// leads back to it.
constexpr std::array<std::pair<NoticeKind, const char*>, 9> kindTexts{{
    {NoticeKind::review, "review"},
    {NoticeKind::source, "source"},
    {NoticeKind::periodReady, "period-ready"},
    {NoticeKind::periodWaiting, "period-waiting"},
    {NoticeKind::invoice, "invoice"},
    {NoticeKind::invoices, "invoices"},
    {NoticeKind::test, "test"},
    {NoticeKind::backup, "backup"},
    {NoticeKind::backupCheck, "backup-check"},
}};

} // namespace

QString noticeKindText(NoticeKind kind) {
    for (const auto& [each, text] : kindTexts) {
        if (each == kind)
            return QString::fromLatin1(text);
    }
    return {};
}

std::optional<NoticeKind> noticeKindFromText(const QString& text) {
    for (const auto& [kind, each] : kindTexts) {
        if (text == QLatin1String(each))
            return kind;
    }
    return std::nullopt;
}

} // namespace rz
