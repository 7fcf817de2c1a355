/*
 * Checks the signatures of one signed PDF and words the result for display. When the model
 * changes, modelUpdated reads the copy being verified from the store, has PAdES check it, and
 * keeps the reports and the file name. The getters build their texts from these on each call,
 * through free functions that work on reports alone and need no presenter.
 */
#include "Sign/VerifyReport.h"

#include "Sign/SigningFacet.h"
#include "core/LocalDate.h"
#include "core/Localized.h"
#include "look/ScreenDates.h"
#include "model/AppModel.h"
#include "sign/PAdES.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <filesystem>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {

namespace verify_report {

namespace {

std::string interfaceCode() {
    // A locale such as "de_DE" gives "de".
    return Interface::locale().substr(0, 2);
}

QString joinedBySeparator(const QString& first, const QString& second) {
    return first + QString::fromStdString(Interface::separator()) + second;
}

} // namespace

// Gives an empty string when ICU fails. 5 March 2025, 14:07 UTC is 1741183620000 milliseconds
// after the start of 1970, which is the count a UDate holds.
QString time(Instant instant) {
    const std::string code = interfaceCode();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::SimpleDateFormat> format;
    if (code == "en") {
        // UTC stands in quotes because ICU would otherwise read its letters as pattern fields.
        format = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString::fromUTF8("d MMM yyyy HH:mm 'UTC'"), icu::Locale("en_GB"), status);
    } else {
        const icu::Locale locale(Interface::locale().c_str());
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status) || !generator) {
            return {};
        }
        // The skeleton only names the wanted fields; ICU picks their order and punctuation for the
        // locale. HH asks for the 24-hour clock.
        const icu::UnicodeString pattern =
            generator->getBestPattern(icu::UnicodeString::fromUTF8("dMMMyyyyHHmm"), status);
        format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    }
    // ICU calls do nothing once status holds a failure, so this one test covers both the pattern
    // and the formatter.
    if (U_FAILURE(status) || !format) {
        return {};
    }
    // setTimeZone copies the zone, which ICU goes on owning. Without this call the time would be
    // in the computer's own zone and still be labelled UTC.
    format->setTimeZone(*icu::TimeZone::getGMT());
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(milliseconds), text);
    std::string out;
    text.toUTF8String(out);
    QString written = QString::fromStdString(Interface::unbroken(out));
    // The English pattern already holds UTC. Elsewhere it is added behind a no-break space, so it
    // stays on the line with the time.
    return code == "en" ? written : written + QStringLiteral("\u00A0UTC");
}

QString issuedLine(const PAdES::Report& report) {
    if (!report.validTo) {
        return QString::fromStdString(report.issuer);
    }
    // Flooring to days gives the calendar day in UTC: an end at 23:59:59 UTC on 5 March reads as 5
    // March, whatever the computer's time zone.
    const auto day =
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(*report.validTo));
    const auto date = LocalDate::make(static_cast<int>(day.year()),
                                      static_cast<int>(static_cast<unsigned>(day.month())),
                                      static_cast<int>(static_cast<unsigned>(day.day())));
    const std::string shown =
        date ? screenDate(*date, "d MMM yyyy", "dMMMyyyy", interfaceCode(), Interface::locale())
             : std::string();
    return QString::fromStdString(L("%@ · valid to %@", {report.issuer, shown},
                                    "Verify sheet: a certificate's issuer and its last valid day"));
}

QString levelLine(const PAdES::Report& report) {
    QString line = QStringLiteral("PAdES-") + QString::fromStdString(report.level);
    if (report.docMDP) {
        const std::optional<PAdES::Lock> lock = PAdES::lockFromRaw(*report.docMDP);
        line =
            joinedBySeparator(line, lock ? QString::fromStdString(PAdES::title(*lock)) : QString());
    }
    return line;
}

// Gives seven rows, and an eighth when there is a fingerprint. Only the integrity row takes its
// tone from the result, and only the fingerprint row sets mono.
std::vector<Row> rows(const PAdES::Report& report, const QString& trust) {
    const QString text = QStringLiteral("text");
    QString signer = QString::fromStdString(report.signer);
    if (report.organisation) {
        signer = joinedBySeparator(signer, QString::fromStdString(*report.organisation));
    }
    const QString signedAt =
        report.signedAt ? QString::fromStdString(L("%@ (this computer's clock)",
                                                   {time(*report.signedAt).toStdString()},
                                                   "Verify sheet: the time a signer claims"))
                        : QStringLiteral("—");
    QString timestamp;
    if (report.timestamp) {
        const std::string by = report.timestampBy.value_or(L("a timestamp authority"));
        timestamp = QString::fromStdString(L("%@ · timestamped by %@",
                                             {time(*report.timestamp).toStdString(), by},
                                             "Verify sheet: a timestamp's time and its authority"));
    } else {
        timestamp = QString::fromStdString(L("None: the signing time is the signer's clock"));
    }
    std::vector<Row> made = {
        {QString::fromStdString(L("Integrity")), QString::fromStdString(report.integrityLine()),
         report.intact ? QStringLiteral("good") : QStringLiteral("danger"), false},
        {QString::fromStdString(L("Signer")), signer, text, false},
        {QString::fromStdString(L("Certificate")), trust, text, false},
        {QString::fromStdString(L("Issued by")), issuedLine(report), text, false},
        {QString::fromStdString(L("Signed")), signedAt, text, false},
        {QString::fromStdString(L("Timestamp")), timestamp, text, false},
        {QString::fromStdString(L("Level")), levelLine(report), text, false},
    };
    if (report.fingerprint) {
        made.push_back({QString::fromStdString(L("Fingerprint")),
                        QString::fromStdString(*report.fingerprint), text, true});
    }
    return made;
}

QString headline(const std::vector<PAdES::Report>& reports) {
    // Tested first, because an empty list would pass the loop below and read as verified.
    if (reports.empty()) {
        return QString::fromStdString(L("No certificate signature"));
    }
    // One signature that is not intact decides for all: two intact reports and one that is not
    // give "Something changed".
    for (const PAdES::Report& report : reports) {
        if (!report.intact) {
            return QString::fromStdString(L("Something changed"));
        }
    }
    return QString::fromStdString(L("Integrity verified"));
}

} // namespace verify_report

VerifyReport::VerifyReport(QObject* parent)
    : ModelPresenter(
          {&SigningFacet::verifyingChanged, &AppModel::storeChanged, &AppModel::revisionChanged},
          parent) {
    // The kept reports are not checked again here: changed makes QML read the getters, which word
    // them in the new language.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &VerifyReport::changed);
}

void VerifyReport::modelUpdated() {
    // Cleared first, so nothing of the former copy is left when there is no model, event or store.
    reports_.clear();
    fileName_.clear();
    const std::optional<SignatureEventRecord> event =
        model_ ? model_->signing().verifying() : std::nullopt;
    if (event) {
        // Set before the copy is read, so the name is there even when the reading fails.
        fileName_ = std::filesystem::path(event->signedPath).filename().string();
        if (const auto& store = model_->store()) {
            try {
                reports_ = PAdES::verify(store->readFile(event->signedPath));
            } catch (const std::exception&) {
                // A copy that cannot be read shows no signatures.
                reports_.clear();
            }
        }
    }
    Q_EMIT changed();
}

QString VerifyReport::kicker() const {
    return QString::fromStdString(
        L("Signatures · %@", {fileName_}, "Verify sheet: the signed copy's file name follows"));
}

QString VerifyReport::headline() const {
    return verify_report::headline(reports_);
}

QVariantList VerifyReport::blocks() const {
    QVariantList list;
    for (const PAdES::Report& report : reports_) {
        QVariantList block;
        const QString trust = model_ ? model_->signing().trustLine(report) : QString();
        for (const verify_report::Row& row : verify_report::rows(report, trust)) {
            block.append(QVariantMap{{QStringLiteral("label"), row.label},
                                     {QStringLiteral("value"), row.value},
                                     {QStringLiteral("tone"), row.tone},
                                     {QStringLiteral("mono"), row.mono}});
        }
        // Wrapped so that the block goes in as one element. Appending the bare list would add its
        // rows singly, and two signatures of eight rows would give 16 entries instead of 2.
        list.append(QVariant(block));
    }
    return list;
}

} // namespace rz
