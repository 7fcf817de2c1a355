#include "Shell/SettingsIndex.h"

#include "Shell/SettingsScreen.h"
#include "core/Localized.h"
#include "core/SearchFold.h"

#include <QChar>
#include <QStringList>
#include <algorithm>
#include <string>

namespace rz::SettingsIndex {

namespace {

struct IndexRow {
    SettingsGroup group;
    std::string label;
    const char* words;
};

QString indexFolded(const QString& text) {
    return QString::fromStdString(SearchFold::fold(text.toStdString()));
}

// The runs of letters and digits of a folded text; everything else only
// separates them.
QStringList indexTokens(const QString& folded) {
    QStringList tokens;
    QString current;
    for (const uint point : folded.toUcs4()) {
        if (QChar::isLetterOrNumber(point)) {
            current.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&point), 1));
        } else if (!current.isEmpty()) {
            tokens.push_back(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        tokens.push_back(current);
    return tokens;
}

} // namespace

// Where this program names a row in its own platform's words ("This
// computer", "System backups", "Badge"), the words keep the names people
// know from elsewhere beside them, so that either finds the row.
std::vector<Entry> all() {
    const std::vector<IndexRow> rows{
        {SettingsGroup::general, L("Language"), "Language french arabic english interface"},
        {SettingsGroup::general, L("Digits"), "Digits numbers arabic numerals"},
        {SettingsGroup::general, L("Theme"), "Theme skin look glass paper"},
        {SettingsGroup::general, L("Appearance"), "Appearance dark mode light night system"},
        {SettingsGroup::general, L("Open at login"), "Open at login startup launch"},
        {SettingsGroup::general, L("Menu bar"), "Menu bar status icon tray"},
        {SettingsGroup::general, L("Store"), "Store location database"},
        {SettingsGroup::notifications, L("This build"), "This build "},
        {SettingsGroup::notifications, L("This computer"), "This computer macOS permission system"},
        {SettingsGroup::notifications, L("Notifications"), "Notifications alerts"},
        {SettingsGroup::notifications, L("Tell me when"), "Tell me when alerts overdue due"},
        {SettingsGroup::notifications, L("Payment reminders"), "Payment reminders income overdue invoices"},
        {SettingsGroup::notifications, L("Overdue digest"), "Overdue digest daily summary 09:00 invoices"},
        {SettingsGroup::notifications, L("What they show"), "What they show privacy amounts preview"},
        {SettingsGroup::notifications, L("Quiet hours"), "Quiet hours do not disturb night"},
        {SettingsGroup::notifications, L("Sound"), "Sound "},
        {SettingsGroup::notifications, L("Badge"), "Badge dock count"},
        {SettingsGroup::business, L("Business name"), "Business name company"},
        {SettingsGroup::business, L("Legal name"), "Legal name company"},
        {SettingsGroup::business, L("Country"), "Country "},
        {SettingsGroup::business, L("Base currency"), "Base currency MAD EUR dirham"},
        {SettingsGroup::business, L("VAT registered"), "VAT registered tax TVA ICE"},
        {SettingsGroup::business, L("ICE / IF number"), "ICE / IF number VAT number tax id"},
        {SettingsGroup::business, L("VAT number"), "VAT number tax id"},
        {SettingsGroup::business, L("Fiscal year starts"), "Fiscal year starts financial year"},
        {SettingsGroup::business, L("Income is booked"), "Income is booked revenue cash accrual"},
        {SettingsGroup::business, L("Another business"), "Another business add company entity"},
        {SettingsGroup::business, L("Name"), "Accountant name accountant"},
        {SettingsGroup::business, L("Email"), "Accountant email accountant"},
        {SettingsGroup::business, L("Writes in"), "Writes in accountant language"},
        {SettingsGroup::business, L("Bundle mail"), "Bundle mail accountant send email"},
        {SettingsGroup::business, L("Closing periods"), "Closing periods month close"},
        {SettingsGroup::business, L("Archive"), "Archive business"},
        {SettingsGroup::business, L("Delete"), "Delete business remove"},
        {SettingsGroup::categories, L("Categories"), "Categories accounts chart codes"},
        {SettingsGroup::categories, L("Accountant kit"), "Accountant kit import codes chart preset"},
        {SettingsGroup::review, L("Approve documents that pass every check"), "Approve documents that pass every check auto approve automatic"},
        {SettingsGroup::review, L("Confidence"), "Confidence threshold"},
        {SettingsGroup::review, L("Learned layouts"), "Learned layouts vendor templates where values are printed"},
        {SettingsGroup::rules, L("Rules"), "Rules automation vendor category"},
        {SettingsGroup::rules, L("Suggest a rule after the same correction 3 times"), "Suggest a rule after the same correction 3 times suggestions"},
        {SettingsGroup::sources, L("Check for new documents"), "Check for new documents sync interval"},
        {SettingsGroup::sources, L("Mailboxes"), "Mailboxes email imap gmail outlook"},
        {SettingsGroup::sources, L("Watched folders"), "Watched folders scans folder"},
        {SettingsGroup::exportPane, L("Ledger format"), "Ledger format export csv"},
        {SettingsGroup::exportPane, L("Excel copy"), "Excel copy xlsx spreadsheet"},
        {SettingsGroup::exportPane, L("Originals"), "Originals bundle files pdf"},
        {SettingsGroup::exportPane, L("Presets"), "Presets named export format"},
        {SettingsGroup::exportPane, L("Accountant kit"), "Accountant kit codes chart preset clients"},
        {SettingsGroup::email, L("Email templates"), "Email templates message text"},
        {SettingsGroup::email, L("Subject"), "Subject email"},
        {SettingsGroup::email, L("Text"), "Template text email body message"},
        {SettingsGroup::email, L("Preview"), "Template preview email"},
        {SettingsGroup::rates, L("Fetch rates"), "Fetch rates exchange currency bank al-maghrib ecb"},
        {SettingsGroup::rates, L("Last fetched"), "Last fetched exchange"},
        {SettingsGroup::rates, L("Older dirham rates"), "Older dirham rates history exchange"},
        {SettingsGroup::storage, L("Store"), "Store disk size location"},
        {SettingsGroup::storage, L("System backups"), "System backups Time Machine backup snapshots"},
        {SettingsGroup::storage, L("Folder"), "Backup folder backup"},
        {SettingsGroup::storage, L("When"), "Backup schedule backup when"},
        {SettingsGroup::storage, L("Last backup"), "Last backup backup"},
        {SettingsGroup::storage, L("Verify store"), "Verify store check integrity"},
        {SettingsGroup::signing, L("Timestamp"), "Timestamp signature time"},
        {SettingsGroup::signing, L("Lock offered first"), "Lock offered first signature certify pdf"},
        {SettingsGroup::signing, L("Cover sheets"), "Cover sheets signature"},
        {SettingsGroup::network, L("Mail provider detection"), "Mail provider detection internet connection"},
        {SettingsGroup::network, L("Exchange rates"), "Exchange rates internet connection"},
        {SettingsGroup::network, L("Timestamp authority"), "Timestamp authority internet tsa"},
        {SettingsGroup::network, L("Update check"), "Update check internet updates appcast"},
        {SettingsGroup::security, L("Encryption"), "Encryption encrypted"},
        {SettingsGroup::security, L("Store folder"), "Store folder location"},
        {SettingsGroup::security, L("Recovery key"), "Recovery key 24 words password"},
        {SettingsGroup::security, L("Store key"), "Store key rotate encryption"},
        {SettingsGroup::security, L("Require password or fingerprint"), "Require password or fingerprint Touch ID lock password biometric"},
        {SettingsGroup::security, L("Lock"), "Lock idle auto lock"},
        {SettingsGroup::advanced, L("Logs"), "Logs log files folder finder support"},
        {SettingsGroup::advanced, L("Log level"), "Log level verbose debug logging"},
        {SettingsGroup::advanced, L("Diagnostics"), "Diagnostics support help contact zip copy diagnostics problem"},
        {SettingsGroup::advanced, L("Feedback"), "Feedback feedback suggest improve idea rate review avis suggestion"},
        {SettingsGroup::advanced, L("Search index"), "Search index rebuild"},
        {SettingsGroup::advanced, L("Another business"), "Another business add company"},
        {SettingsGroup::advanced, L("Export everything"), "Export everything backup lock-in csv json archive"},
        {SettingsGroup::advanced, L("Opens as"), "Opens as accountant profile"},
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (const IndexRow& row : rows) {
        entries.push_back(
            {row.group, QString::fromStdString(row.label), QString::fromUtf8(row.words)});
    }
    return entries;
}

std::vector<Entry> matches(const QString& query, const std::vector<SettingsGroup>& groups) {
    const QStringList terms =
        indexFolded(query).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (terms.isEmpty())
        return {};
    std::vector<Entry> found;
    for (Entry& entry : all()) {
        if (std::find(groups.begin(), groups.end(), entry.group) == groups.end())
            continue;
        const QStringList tokens = indexTokens(indexFolded(
            entry.label + QLatin1Char(' ') + settings_screen::title(entry.group) +
            QLatin1Char(' ') + entry.words));
        const bool every = std::all_of(terms.begin(), terms.end(), [&](const QString& term) {
            return std::any_of(tokens.begin(), tokens.end(),
                               [&](const QString& token) { return token.startsWith(term); });
        });
        if (every)
            found.push_back(std::move(entry));
    }
    return found;
}

} // namespace rz::SettingsIndex
