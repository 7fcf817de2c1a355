#include "Documents/DocumentsTypes.h"
#include "Email/EmailFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Original/OriginalDocument.h"
#include "Review/ReviewFacet.h"
#include "Setup/SetupAssistant.h"
#include "Setup/SetupFacet.h"
#include "Shell/ShellTypes.h"
#include "Sign/SigningFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/Detail/DetailPageBooks.h"
#include "app/Sign/CertificateFiles.h"
#include "app/model/SampleModel.h"
#include "app/support/IncomeScreenSample.h"
#include "app/support/LaidOut.h"
#include "app/support/RestoreBackups.h"
#include "app/support/ScreenTexts.h"
#include "bundle/BundleBuilder.h"
#include "core/Preferences.h"
#include "income/ReviewTutorial.h"
#include "model/AppModel.h"
#include "model/RatesFacet.h"
#include "records/ContactRecord.h"
#include "sections/SectionTypes.h"
#include "sign/SigningKeyVault.h"
#include "store/Business.h"
#include "store/StoreManifest.h"
#include "store/crypto/MemoryKEKStore.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/SystemAppearance.h"
#include "theme/ThemeStore.h"

#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQuickTest/quicktest.h>
#include <fstream>
#include <nlohmann/json.hpp>

namespace rz {
namespace qml_test_main {

// Reads a picture a test saved (`screenPictures.faults(file)`): what is wrong
// with it as one text, empty when it is more than a flat fill and shows the
// words its row of the screen text table names.
class ScreenPictures : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE QString faults(const QString& file) const {
        try {
            return screen_texts::savedPictureFaults(file).join(QStringLiteral("\n"));
        } catch (const std::exception& error) {
            return QString::fromStdString(error.what());
        }
    }
};

// `TestFrames.laidOut(item)`: the item's window with a layout still due from
// earlier in the same turn laid out first, as a person sees it before she
// points (LaidOut.h).
class TestFrames : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void laidOut(QQuickItem* item) const {
        screen_pointer::waitUntilLaidOut(item ? item->window() : nullptr);
    }
};

// The application model every QML test shares (the `AppModel` singleton),
// and the sample business it can open: `TestSample.open()` attaches the
// sample's store, made afresh in a temporary folder, on the sample's own day;
// `TestSample.close()` lets it go again so that the next test starts without
// a store.
class TestSample : public QObject {
    Q_OBJECT

public:
    explicit TestSample(std::shared_ptr<Preferences> preferences)
        : clock(std::make_shared<FixedClock>(StonebayOctober::now())),
          model([&] {
              AppServices services = sample_model::servicesIn(folder.path(), clock);
              services.preferences = std::move(preferences);
              return services;
          }()) {
        model.undoManager = &undo;
    }

    Q_INVOKABLE void open() {
        close();
        // A window's overlays hand the model their own stack (none here):
        // each sample starts on the test's.
        model.undoManager = &undo;
        model.openSample(true);
        model.intake().chooseDocumentFiles = [this](auto) { ++choosersOpened_; };
    }
    // For the income screen's tests: every status of issued invoice and
    // kind of payout (app/support/IncomeScreenSample.h), or none at all.
    // The file chooser is counted rather than shown (choosersOpened).
    Q_INVOKABLE void fillIncome(bool full) {
        income_screen_sample::clear(model);
        if (full)
            income_screen_sample::add(model);
        model.intake().chooseDocumentFiles = [this](auto) { ++choosersOpened_; };
    }
    Q_INVOKABLE int choosersOpened() const { return choosersOpened_; }
    // For the rules pane's tests: a rule that flags what a vendor name
    // holds, last in the order; its id, or empty when it was refused.
    Q_INVOKABLE QString addRule(const QString& name) {
        QString id;
        model.reviewing().ruleChange([&](Rules& rules) {
            id = QString::fromStdString(
                rules.save(RuleSpec{name.toStdString(),
                                    {RuleSpec::Condition::vendorNameContains(name.toStdString())},
                                    {RuleSpec::Action::flag()}},
                           std::nullopt, clock->now())
                    .id);
        });
        return id;
    }
    // Whether the business may change; an archived one may not.
    Q_INVOKABLE void setArchived(bool archived) {
        auto business = *model.entity();
        business.archived = archived;
        model.setEntity(business);
    }
    // For the hand-over screen's tests: a file where the business's exports
    // folder goes, so that a build fails; and what the exports folder holds.
    Q_INVOKABLE void blockExports() {
        const std::filesystem::path exports = *model.store()->folder() / "exports";
        std::filesystem::create_directories(exports);
        std::ofstream(exports / BundleBuilder::folderSlug(model.entity()->name)) << "in the way";
    }
    Q_INVOKABLE QStringList exportsEntries() const {
        QStringList names;
        const std::filesystem::path exports = *model.store()->folder() / "exports";
        std::error_code ignored;
        for (const auto& each : std::filesystem::directory_iterator(exports, ignored))
            names.append(QString::fromStdString(each.path().filename().string()));
        names.sort();
        return names;
    }
    // For the signing sheets' tests: a provider's certificate file made by
    // openssl under that password, in the sample's folder; its path.
    Q_INVOKABLE QString certificateFile(const QString& password) {
        return QString::fromStdString(
            certificate_files::p12File(folder.path(), password, QStringLiteral("/CN=Nadia Benali"))
                .string());
    }
    // For the signing pane's tests: certificates' keys kept in memory rather
    // than in this computer's keyring, from now on.
    Q_INVOKABLE void keepSigningKeysInMemory() {
        model.signing().signingKeys = std::make_shared<MemorySigningKeys>();
        model.signing().importedSigningKeys = std::make_shared<MemorySigningKeys>();
    }
    // Opens this computer's view as the named accountant; the owner's for an
    // empty name.
    Q_INVOKABLE void actAs(const QString& accountant) {
        model.setProfile(accountant.isEmpty() ? Profile::owner()
                                              : Profile::accountant(accountant.toStdString()));
    }
    // For the coach marks' tests: the first-review tutorial due in the
    // sample, as finishing setup leaves it.
    Q_INVOKABLE void markTutorialPending() {
        ReviewTutorial::markPending(*model.store(), clock->now());
    }
    // For the nothing-found card's tests: everything the first scan brought
    // was thrown away, so nothing is there to review.
    Q_INVOKABLE void rejectEverything() {
        model.store()->writer().write(
            [](Connection& db) { db.execute("UPDATE document SET status = 'rejected'"); });
        model.reload();
    }
    // For the whole setup assistant's test: what setup left behind — the
    // launch state, the steps recorded as skipped (none: "-"), and the
    // active business's accountant as "name <address>".
    Q_INVOKABLE QString launchKind() const {
        switch (model.launch().kind) {
        case Launch::Kind::locked:
            return QStringLiteral("locked");
        case Launch::Kind::setup:
            return QStringLiteral("setup");
        case Launch::Kind::ready:
            break;
        }
        return QStringLiteral("ready");
    }
    Q_INVOKABLE QString onboardingSkipped() const {
        if (!model.store())
            return {};
        const auto manifest =
            StoreManifest::read(std::filesystem::path(model.storeFolder().toStdString()) /
                                "manifest.json");
        if (!manifest.onboarding)
            return {};
        std::string names;
        for (const auto& name : manifest.onboarding->skippedSteps)
            names += (names.empty() ? "" : ",") + name;
        return QString::fromStdString(names.empty() ? "-" : names);
    }
    Q_INVOKABLE QString accountantOfBusiness() const {
        if (!model.store() || !model.entity() || !model.entity()->accountantContactId)
            return {};
        return model.store()->writer().read([&](Connection& db) {
            const auto contact =
                Record::fetchOne<ContactRecord>(db, {*model.entity()->accountantContactId});
            return contact ? QString::fromStdString(contact->name + " <" +
                                                    contact->email.value_or("") + ">")
                           : QString();
        });
    }
    Q_INVOKABLE void close() {
        if (model.store()) {
            model.forgetStore();
            // What forgetting leaves behind (the window then shows no
            // store at all); the next test starts from nothing.
            model.setDocumentCount(0);
            model.setKindCounts({});
            model.income().setInvoices({});
            model.income().setPayouts({});
            model.intake().setSources({});
            model.intake().setMailboxes({});
            model.intake().setMailErrors({});
            model.intake().setMailProgress({});
            model.setSelectedSourceID({});
            model.intake().setIntakeLog({});
            model.setSelectedReviewID({});
            model.setSelectedLibraryID({});
            model.setMultiSelection({});
            model.emails().setEmailDraft(std::nullopt);
            model.setup().setTutorial(std::nullopt);
            model.setSection(Section::review);
        }
        model.storeCare().setVerifyReport(std::nullopt);
        undo.clear();
    }

    // For the duplicate sheets' tests: the queued documents that may be
    // duplicates, a document's status ("needsReview", "approved",
    // "rejected", "archived"), rejecting and merging through the model, and
    // the match the intake raises when a turned-away document arrives again.
    Q_INVOKABLE QStringList possibleDuplicates() const {
        QStringList ids;
        for (const ReviewItem& item : model.review()) {
            if (item.isPossibleDuplicate()) {
                ids.append(QString::fromStdString(item.id()));
            }
        }
        return ids;
    }
    Q_INVOKABLE QString status(const QString& id) const {
        static const char* const names[] = {"needsReview", "approved", "rejected", "archived"};
        const auto record = model.store()->writer().read([&](Connection& c) {
            return Record::fetchOne<DocumentRecord>(c, {id.toStdString()});
        });
        return record ? QString::fromLatin1(names[static_cast<int>(record->status)]) : QString();
    }
    // The id of the business's period that starts on `isoStart`.
    Q_INVOKABLE QString periodID(const QString& isoStart) const {
        for (const PeriodRecord& period : model.periods()) {
            if (period.startDate.iso() == isoStart.toStdString())
                return QString::fromStdString(period.id);
        }
        return {};
    }
    // An approved document frozen as closing its period freezes it; its id.
    Q_INVOKABLE QString closedPeriodDocument() {
        std::string id;
        model.store()->writer().write([&](Connection& c) {
            id = c.fetchValue<std::string>(
                      "SELECT id FROM document WHERE status = 'approved' ORDER BY id LIMIT 1")
                     .value_or(std::string());
            c.execute("UPDATE document SET frozen = 1 WHERE id = ?", {id});
        });
        model.reload();
        return QString::fromStdString(id);
    }
    // Makes a queued document a possible duplicate of another queued one, or
    // of the first approved document, as the intake marks a pair; the two
    // ids, the queued one first. Queued PDFs are taken first, so that both
    // previews of a queued pair scroll.
    Q_INVOKABLE QStringList makePair(bool withApproved) {
        std::vector<std::string> queued;
        for (const bool pdf : {true, false}) {
            for (const ReviewItem& item : model.review()) {
                if ((item.document.mime == std::optional<std::string>("application/pdf")) == pdf) {
                    queued.push_back(item.id());
                }
            }
        }
        const std::string first = queued.at(0);
        const std::string second =
            withApproved ? model.store()->writer().read([](Connection& c) {
                return c.fetchValue<std::string>(
                            "SELECT id FROM document WHERE status = 'approved' ORDER BY id")
                    .value();
            })
                         : queued.at(1);
        const auto mark = [&](const std::string& id, const std::string& other) {
            model.store()->writer().write([&](Connection& c) {
                auto reasons = nlohmann::json::parse(
                    c.fetchValue<std::string>(
                         "SELECT review_reasons_json FROM document WHERE id = ?", {id})
                        .value());
                reasons.push_back({{"code", "POSSIBLE_DUPLICATE"},
                                   {"document_id", other},
                                   {"text", "Looks like a document already in your library."},
                                   {"match", "strong"}});
                c.execute("UPDATE document SET review_reasons_json = ? WHERE id = ?",
                          {reasons.dump(), id});
            });
        };
        mark(first, second);
        if (!withApproved) {
            mark(second, first);
        }
        model.reload();
        return {QString::fromStdString(first), QString::fromStdString(second)};
    }
    Q_INVOKABLE void reject(const QString& id) { model.reviewing().reject(id, false, QString()); }
    // The store read again, as after any change made elsewhere.
    Q_INVOKABLE void reload() { model.reload(); }
    // Merges a queued document with the one it may duplicate; the merged id.
    Q_INVOKABLE QString mergeCopy(const QString& id) {
        model.reviewing().mergeExactCopy(id);
        return model.reviewing().undoMergeID();
    }
    Q_INVOKABLE bool arrivesAgain(const QString& id) {
        const auto match = Duplicates(*model.store()).rejectedMatch(id.toStdString());
        if (match) {
            model.reviewing().setRejectedMatch(*match);
        }
        return match.has_value();
    }

    // For the intake's tests: writes each file (name to text) into a fresh
    // folder and hands them to the model in name order, as a drop does.
    Q_INVOKABLE void addFiles(const QVariantMap& files) {
        const std::filesystem::path handed =
            folder.path() / ("handed-" + std::to_string(++handedRuns));
        std::filesystem::create_directories(handed);
        std::vector<std::filesystem::path> paths;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            paths.push_back(handed / it.key().toStdString());
            std::ofstream(paths.back(), std::ios::binary) << it.value().toString().toStdString();
        }
        model.intake().addDocuments(paths, false, std::nullopt);
    }
    int handedRuns = 0;
    // For the missing-rate sheet's tests: asks for the rate of `currency`
    // into the business's currency on `isoDay`, for the first queued
    // document or for the rate book alone; and how many rates were typed.
    Q_INVOKABLE void askRate(const QString& currency, const QString& isoDay, bool forDocument,
                             bool approveAfter) {
        RatePrompt prompt;
        if (forDocument && !model.review().empty())
            prompt.documentID = QString::fromStdString(model.review().front().id());
        prompt.currency = Currency::fromCode(currency.toStdString()).value();
        prompt.base = model.entity()->baseCurrency;
        prompt.date = LocalDate::fromIso(isoDay.toStdString()).value();
        prompt.approveAfter = approveAfter;
        model.rates().setRatePrompt(prompt);
    }
    Q_INVOKABLE int typedRates() const {
        return static_cast<int>(model.rates().typedRates().size());
    }
    // For the detail pane's tests: the first queued PDF, and a document's
    // page stored as the intake leaves it (its text, and the vendor's and
    // the total's boxes).
    Q_INVOKABLE QString firstQueuedPdf() const {
        for (const ReviewItem& item : model.review()) {
            if (item.document.mime == std::optional<std::string>("application/pdf")) {
                return QString::fromStdString(item.id());
            }
        }
        return {};
    }
    Q_INVOKABLE void storePage(const QString& id) {
        detail_page_books::storeSamplePage(model, id.toStdString());
    }
    // For the bulk approve sheet's tests: the queue selected together with
    // what three papers lack that the ledger would refuse them for: no kind
    // and no currency, a rate of a currency no bank publishes, a VAT
    // treatment nobody decided. The ids, in queue order.
    Q_INVOKABLE QStringList selectIncompleteQueue() {
        QStringList ids;
        AppModel::IDSet selected;
        for (const ReviewItem& item : model.review()) {
            ids << QString::fromStdString(item.id());
            selected.insert(ids.back());
        }
        const std::vector<std::string> lacks = {
            "kind = 'unknown', currency = NULL, vendor_id = NULL, counterparty_name = NULL, "
            "origin_path = 'inbox/scan-0042.pdf'",
            "kind = 'receipt', currency = 'KWD', vat_treatment = 'standard'",
            "kind = 'receipt', currency = 'MAD', vat_treatment = NULL"};
        model.store()->writer().write([&](Connection& c) {
            for (qsizetype index = 0; index < ids.size() && index < 3; ++index) {
                c.execute("UPDATE document SET net_minor = 10000, vat_minor = 2000, total_minor = "
                          "12000, doc_date = '2026-10-20', review_reasons_json = '[]', " +
                              lacks[std::size_t(index)] + " WHERE id = ?",
                          {ids[index].toStdString()});
            }
        });
        model.reload();
        model.setMultiSelection(selected);
        return ids;
    }
    // For the reading's tests: the first queued document as the intake
    // leaves one whose total it read beside a bare "$": no currency and no
    // amounts held, the total waiting in its field row, the currency asked
    // for. Its id.
    Q_INVOKABLE QString readWithoutCurrency() {
        const std::string id = model.review().front().id();
        model.store()->writer().write([&](Connection& c) {
            c.execute("UPDATE document SET currency = NULL, net_minor = NULL, vat_minor = NULL, "
                      "total_minor = NULL, review_reasons_json = ? WHERE id = ?",
                      {std::string(R"([{"code":"CURRENCY_UNKNOWN","text":"Which currency? $ )"
                                   R"(could be USD, CAD, AUD…","field":"currency",)"
                                   R"("args":{"sign":"$","choices":"USD, CAD, AUD"}}])"),
                       id});
            c.execute("DELETE FROM field WHERE document_id = ? AND name IN ('net', 'vat', 'total')",
                      {id});
            c.execute("INSERT INTO field (id, document_id, name, value_text, confidence, method, "
                      "created_at) VALUES ('read-total', ?, 'total', '56.02', 0.97, 'parser', "
                      "'2026-10-20T08:00:00Z')",
                      {id});
        });
        model.reload();
        return QString::fromStdString(id);
    }
    // For the reading's tests: the first queued document as the intake
    // leaves a paper whose kind it could not tell: of kind unknown, its
    // amounts held in the currency read, the kind asked for. Its id.
    Q_INVOKABLE QString readWithoutKind() {
        const std::string id = model.review().front().id();
        model.store()->writer().write([&](Connection& c) {
            c.execute("UPDATE document SET kind = 'unknown', currency = 'EUR', net_minor = 4668, "
                      "vat_minor = 934, total_minor = 5602, review_reasons_json = ? WHERE id = ?",
                      {std::string("[{\"code\":\"KIND_UNSURE\",\"text\":\"scan-0042.pdf doesn't "
                                   "look like an invoice, receipt or contract. Keep it, or mark "
                                   "\u201cNot a document\u201d.\",\"args\":{\"file\":"
                                   "\"scan-0042.pdf\"}}]"),
                       id});
        });
        model.reload();
        return QString::fromStdString(id);
    }
    // For the checks chip's tests: the document's review reasons as stored
    // (a JSON list of {code, text, field}), then the model reloads.
    Q_INVOKABLE void setReasons(const QString& id, const QString& reasonsJSON) {
        model.store()->writer().write([&](Connection& c) {
            c.execute("UPDATE document SET review_reasons_json = ? WHERE id = ?",
                      {reasonsJSON.toStdString(), id.toStdString()});
        });
        model.reload();
    }

    // For the review bars' tests: a correction suggestion about the first
    // queued document's vendor, or about the sender domain "mail.example.ma",
    // setting the business's first category; a trust offer for that vendor;
    // and what answering them stored for the vendor.
    Q_INVOKABLE void offerSuggestion(bool forVendor) {
        const DocumentRecord& document = barsDocument();
        const std::string vendor = document.vendorId.value_or("");
        const CategoryRecord& category = model.categories().front();
        const std::string label =
            forVendor ? model.vendorName(document).toStdString() : std::string("mail.example.ma");
        model.reviewing().setRuleSuggestion(
            Corrections::Suggestion{forVendor ? Corrections::Suggestion::Scope::vendor
                                              : Corrections::Suggestion::Scope::senderDomain,
                                    forVendor ? vendor : label, label, "category", category.id,
                                    category.name, 3, document.id});
    }
    Q_INVOKABLE void offerTrust(int cleanApprovals) {
        const DocumentRecord& document = barsDocument();
        model.reviewing().setTrustOffer(Edits::TrustOffer{document.vendorId.value_or(""),
                                                          model.vendorName(document).toStdString(),
                                                          cleanApprovals});
    }
    Q_INVOKABLE QString barsVendorField(const QString& column) const {
        const std::string vendor = barsDocument().vendorId.value_or("");
        return model.store()->writer().read([&](Connection& c) {
            return QString::fromStdString(
                c.fetchValue<std::string>("SELECT ifnull(CAST(" + column.toStdString() +
                                              " AS TEXT), '') FROM vendor WHERE id = ?",
                                          {vendor})
                    .value_or(""));
        });
    }
    const DocumentRecord& barsDocument() const {
        for (const ReviewItem& item : model.review()) {
            if (item.document.vendorId) {
                return item.document;
            }
        }
        return model.review().front().document;
    }

    // For the sources screen's tests: a mailbox ("sample-mailbox") and a
    // watched folder ("sample-folder") of the sample business, listed.
    Q_INVOKABLE void addSources() {
        const std::string entity = model.entity()->id;
        SourceRecord mailbox = SourceRecord::create(
            "sample-mailbox", entity, SourceRecord::Kind::imap, "books · imap.stonebay.ma",
            std::nullopt, std::nullopt, clock->now() - std::chrono::hours(48));
        mailbox.host = "imap.stonebay.ma";
        mailbox.port = 993;
        mailbox.username = "books@stonebay.ma";
        mailbox.auth = "oauth2";
        mailbox.provider = "gmail";
        mailbox.sinceDate = LocalDate::make(2025, 1, 1);
        SourceRecord watched =
            SourceRecord::create("sample-folder", entity, SourceRecord::Kind::folder,
                                 (this->folder.path() / "Scans").string(), std::nullopt, true,
                                 clock->now() - std::chrono::hours(24));
        model.store()->writer().write([&](Connection& db) {
            Record::insert(db, mailbox);
            Record::insert(db, watched);
        });
        model.reload();
    }
    // For the setup steps' tests: the assistant's frame moved on to the
    // first source, as after a business made without a recovery key; and a
    // folder chooser that picks the sample's "Scans" folder or is cancelled.
    Q_INVOKABLE void toSourceStep(QObject* frame) {
        if (auto* assistant = qobject_cast<SetupAssistant*>(frame))
            assistant->businessCreated(std::nullopt);
    }
    // For the root view's part in setup: the launch state the window shows
    // the assistant for (true) or the main content for (false).
    Q_INVOKABLE void showSetup(bool on) { model.setLaunch(on ? Launch::setup() : Launch::ready()); }
    Q_INVOKABLE void answerFolderChooser(bool pick) {
        model.chooseFolder = [this, pick](const QString&, const QString&, auto then) {
            ++choosersOpened_;
            const std::filesystem::path scans = folder.path() / "Scans";
            std::filesystem::create_directories(scans);
            if (pick)
                then(scans);
        };
    }
    // For the income sheets' tests: the sample's issued invoice, a Stripe
    // payout of its total on its issue day (a suggested match for it), and
    // an invoice's status as stored ("sent", "paid", "void"…).
    Q_INVOKABLE QString issuedInvoiceID() const {
        return model.income().invoices().empty()
                   ? QString()
                   : QString::fromStdString(model.income().invoices().front().id());
    }
    Q_INVOKABLE QString addPayoutForIssuedInvoice() {
        const IssuedInvoiceRecord invoice = model.income().invoices().front().invoice;
        auto payout = PayoutRecord::create("qml-payout", invoice.entityId,
                                           PayoutRecord::Provider::stripe);
        payout.periodFrom = invoice.issueDate;
        payout.periodTo = invoice.issueDate;
        payout.grossMinor = invoice.totalMinor;
        payout.feesMinor = 0;
        payout.netMinor = invoice.totalMinor;
        payout.currency = invoice.currency;
        model.store()->writer().write([&](Connection& c) { Record::insert(c, payout); });
        model.reload();
        return QString::fromStdString(payout.id);
    }
    Q_INVOKABLE QString invoiceStatus(const QString& id) const {
        const auto invoice = model.store()->writer().read([&](Connection& c) {
            return Record::fetchOne<IssuedInvoiceRecord>(c, {id.toStdString()});
        });
        return invoice ? QString::fromUtf8(toRaw(invoice->status).data(),
                                           static_cast<qsizetype>(toRaw(invoice->status).size()))
                       : QString();
    }
    // Renders the cover sheet of the sample's period starting on `startISO`
    // in the background, as the hand-over screen asks for it.
    Q_INVOKABLE void previewCoverSheet(const QString& startISO, const QString& title) {
        const std::string period = model.store()->writer().read([&](Connection& c) {
            return c.fetchValue<std::string>("SELECT id FROM period WHERE start_date = ?",
                                             {startISO.toStdString()})
                .value_or(std::string());
        });
        model.handOver().previewCoverSheet(BundleScope::ofPeriod(period), title);
    }

    // For the verify-store sheet's tests: a backup folder in the sample's
    // temporary folder; an original lost from the store (and, when asked,
    // from the backup copy too) with its document's id; a file no document
    // names, with the trash kept in the temporary folder until
    // `restoreTrash()`; whether a file is in the store; whether a document
    // carries the missing-original reason.
    Q_INVOKABLE void useBackupFolder() {
        auto settings = model.settings();
        settings.backupFolder = (folder.path() / "Backups").string();
        std::filesystem::create_directories(settings.backupFolder);
        model.setSettings(settings);
    }
    Q_INVOKABLE void backUp() { model.storeCare().backUpNow(); }
    Q_INVOKABLE void verify() { model.storeCare().verifyStore(); }
    Q_INVOKABLE QVariantMap loseOriginal(int index, bool fromBackupToo) {
        namespace fs = std::filesystem;
        const auto rows = model.store()->writer().read([](Connection& c) {
            return c.fetchAll("SELECT id, original_path FROM document WHERE deleted_at IS NULL "
                              "AND original_path IS NOT NULL ORDER BY id");
        });
        const std::string id = rows.at(static_cast<std::size_t>(index)).get<std::string>(0);
        const std::string path = rows.at(static_cast<std::size_t>(index)).get<std::string>(1);
        fs::remove(fs::path(model.storeFolder().toStdString()) / path);
        if (fromBackupToo)
            fs::remove(fs::path(model.settings().backupFolder) / model.store()->storeID() / path);
        return {{QStringLiteral("id"), QString::fromStdString(id)},
                {QStringLiteral("path"), QString::fromStdString(path)}};
    }
    Q_INVOKABLE QString addOrphan() {
        const std::string path = "originals/2025/left-over.bin";
        const auto file = std::filesystem::path(model.storeFolder().toStdString()) / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "left over\n";
        homeBefore_ = qgetenv("HOME");
        dataHomeBefore_ = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QByteArray::fromStdString(folder.path().string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.path() / "data").string()));
        return QString::fromStdString(path);
    }
    Q_INVOKABLE void restoreTrash() {
        if (homeBefore_.isNull())
            return;
        qputenv("HOME", homeBefore_);
        if (dataHomeBefore_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHomeBefore_);
        homeBefore_ = {};
    }
    Q_INVOKABLE bool storeHas(const QString& path) const {
        return std::filesystem::exists(std::filesystem::path(model.storeFolder().toStdString()) /
                                       path.toStdString());
    }
    Q_INVOKABLE bool markedMissing(const QString& id) const {
        return model.store()->writer().read([&](Connection& c) {
            return c.fetchValue<std::string>(
                       "SELECT coalesce(review_reasons_json, '') FROM document WHERE id = ?",
                       {id.toStdString()})
                       .value_or("")
                       .find("ORIGINAL_MISSING") != std::string::npos;
        });
    }
    // For the restore sheet: a backup of two snapshots of a store whose key
    // this computer doesn't hold; its folder.
    Q_INVOKABLE QString foreignBackup() {
        return QString::fromStdString(
            restore_backups::foreignBackup(
                folder.path() / ("restore-" + std::to_string(++restoreBackups_)), clock->now())
                .string());
    }

    // For the unlock view: a store made on another computer, so that this
    // model's keyring lacks its key; {folder, words}.
    Q_INVOKABLE QVariantMap lockedStore() {
        const auto place = folder.path() / ("locked-" + std::to_string(++lockedStores_));
        const ThisComputer elsewhere{"cccccccccccccccccccccccc",
                                     std::make_shared<MemoryPreferences>()};
        auto made = Business::create(place,
                                     {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false,
                                      std::nullopt, 1, "en"},
                                     {std::make_shared<MemoryKEKStore>(),
                                      model.services().keyring.recoveryKDF},
                                     elsewhere, clock->now());
        QStringList words;
        for (const auto& word : made.second->words())
            words.append(QString::fromStdString(word));
        return {{QStringLiteral("folder"), QString::fromStdString(place.string())},
                {QStringLiteral("words"), words.join(u' ')}};
    }
    // Opens a store folder as the program's launch does (a locked one
    // leaves the model locked on it).
    Q_INVOKABLE void openFolder(const QString& storeFolder) {
        model.open(std::filesystem::path(storeFolder.toStdString()));
    }

    testing::TemporaryFolder folder;
    std::shared_ptr<FixedClock> clock;
    AppModel model;
    QUndoStack undo;
    int choosersOpened_ = 0;
    QByteArray homeBefore_;
    QByteArray dataHomeBefore_;
    int restoreBackups_ = 0;
    int lockedStores_ = 0;
};

AppModel* sampleModel = nullptr;

// Every QML test file sees what the program's screens see: the types and
// singletons the program registers (over preferences kept in memory and a
// light desktop, so tests change no real settings), the kit's QML folder on
// the import path, the icons, and a folder for the screenshots the tests save
// for people to look at (`testOutputFolder`) and what reads them
// (`screenPictures`).
class QmlTestSetup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() {
        static FixedSystemAppearance desktop;
        const auto preferences = std::make_shared<MemoryPreferences>();
        ThemeStore::installShared(std::make_unique<ThemeStore>(preferences, desktop));
        LanguageStore::installShared(
            std::make_unique<LanguageStore>(preferences, PlatformLanguages{{"en_GB"}, "GB"}));
        LanguageStore::install();
        registerQmlTypes();
        // A model without a store until a test opens the sample.
        static TestSample sample(preferences);
        sampleModel = &sample.model;
        // As the window's root does: another language reads the books again,
        // so that what was worded as they were read (the queue's reasons) is
        // worded in it.
        QObject::connect(&LanguageStore::shared(), &LanguageStore::languageChanged, &sample.model,
                         [] {
                             if (sampleModel->store()) {
                                 sampleModel->reload();
                             }
                         });
        registerAppModel(sample.model);
        qmlRegisterSingletonInstance("Rizozazez.Testing", 1, 0, "TestSample", &sample);
        static TestFrames frames;
        qmlRegisterSingletonInstance("Rizozazez.Testing", 1, 0, "TestFrames", &frames);
        registerShellQmlTypes();
        registerDocumentsTypes();
        registerSectionTypes();
        qInfo("Screenshots are saved in %s", RZ_TEST_OUTPUT_DIR);
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app"));
        engine->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/tests/app/qml"));
        engine->addImageProvider(QStringLiteral("icons"),
                                 new IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
        const QString output = QStringLiteral(RZ_TEST_OUTPUT_DIR);
        QDir().mkpath(output);
        engine->rootContext()->setContextProperty(QStringLiteral("testOutputFolder"), output);
        engine->addImageProvider(QStringLiteral("original"),
                                 new OriginalPageImages(*sampleModel));
        static ScreenPictures pictures;
        engine->rootContext()->setContextProperty(QStringLiteral("screenPictures"), &pictures);
    }
};

} // namespace qml_test_main
} // namespace rz

QUICK_TEST_MAIN_WITH_SETUP(rz_app_qml_tests, rz::qml_test_main::QmlTestSetup)

#include "QmlTestMain.moc"
