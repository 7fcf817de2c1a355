#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "records/CategoryRecord.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Business.h"
#include "store/Store.h"
#include "store/ThisComputer.h"
#include "store/crypto/StoreKeyring.h"
#include "walk/Person.h"
#include "walk/WalkDocuments.h"
#include "walk/WalkPhase.h"
#include "walk/WalkSteps.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <tuple>

// The owner's day with the program (WalkTest.cpp starts it): the setup
// assistant, the month's paperwork taken in and reviewed, the ledger of the
// month, the month closed, the bundle saved for the accountant.

namespace rz::walk {
namespace {

namespace fs = std::filesystem;

QString homeFolder() {
    return QDir::homePath();
}

// The line the owner writes for the quote's history, in her language.
QString rejectionReason() {
    const QString language = walkLanguage();
    if (language == QStringLiteral("fr")) {
        return QStringLiteral("Ce n'est qu'un devis");
    }
    if (language == QStringLiteral("ar")) {
        return QStringLiteral("مجرد عرض سعر");
    }
    return QStringLiteral("Only a quote");
}

class OwnerWalk : public WalkSteps {
protected:
    OwnerWalk() : WalkSteps("owner") {}

    // Presses the shown primary button of the setup step.
    void goOn() {
        QQuickItem* primary = person.named(QStringLiteral("footerPrimary"));
        ASSERT_NE(primary, nullptr) << person.everythingShown().toStdString();
        ASSERT_TRUE(Person::waitFor([&] { return primary->isEnabled(); }, 120))
            << person.everythingShown().toStdString();
        person.click(primary);
    }

    // The setup assistant from its welcome to the review queue.
    void setUpTheBusiness(const QString& watched) {
        ASSERT_NE(person.waitForNamed(QStringLiteral("welcomeStep")), nullptr)
            << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("welcome"));
        goOn();

        ASSERT_NE(person.waitForNamed(QStringLiteral("businessStep")), nullptr);
        person.click(person.named(QStringLiteral("businessNameField")));
        person.type(QStringLiteral("Atelier Walk"));
        chooseCountry(QStringLiteral("FR"));
        person.shoot(QStringLiteral("business"));
        goOn();

        // Making the encrypted store takes a while on a small machine.
        ASSERT_NE(person.waitForNamed(QStringLiteral("recoveryListPage"), 180), nullptr)
            << person.everythingShown().toStdString();
        QStringList words;
        for (QQuickItem* word : person.allNamed(QStringLiteral("recoveryWord"))) {
            words << word->property("text").toString();
        }
        ASSERT_EQ(words.size(), 24) << words.join(QLatin1Char(' ')).toStdString();
        person.shoot(QStringLiteral("recovery"));
        goOn();

        ASSERT_NE(person.waitForNamed(QStringLiteral("recoveryCheckPage")), nullptr);
        const QList<QQuickItem*> rows = person.allNamed(QStringLiteral("checkWordRow"));
        ASSERT_EQ(rows.size(), 3);
        for (QQuickItem* row : rows) {
            QQuickItem* label = person.named(QStringLiteral("fieldLabel"), row);
            ASSERT_NE(label, nullptr);
            const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("\\d+"))
                                                       .match(label->property("text").toString());
            ASSERT_TRUE(number.hasMatch()) << label->property("text").toString().toStdString();
            const int position = number.captured().toInt();
            ASSERT_TRUE(position >= 1 && position <= 24);
            person.click(person.named(QStringLiteral("checkWordField"), row));
            person.type(words[position - 1]);
        }
        person.shoot(QStringLiteral("recovery-check"));
        goOn();

        ASSERT_NE(person.waitForNamed(QStringLiteral("sourceStep")), nullptr);
        person.shoot(QStringLiteral("source"));
        person.answerFilePanel(watched);
        person.click(person.named(QStringLiteral("folderTile")));
        ASSERT_TRUE(person.filePanelAnswered()) << "the folder panel did not open";

        ASSERT_NE(person.waitForNamed(QStringLiteral("scanStep")), nullptr)
            << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("scan"));
        // The folder is empty yet: the paperwork comes once setup is done.
        person.click(person.named(QStringLiteral("footerSecondary")));

        ASSERT_NE(person.waitForNamed(QStringLiteral("accountantStep")), nullptr);
        person.click(person.named(QStringLiteral("accountantName")));
        person.type(QStringLiteral("Claire Fontaine"));
        person.click(person.named(QStringLiteral("accountantEmail")));
        person.type(QStringLiteral("claire@cabinet-fontaine.example"));
        person.shoot(QStringLiteral("accountant"));
        goOn();

        ASSERT_NE(person.waitForNamed(QStringLiteral("doneStep")), nullptr);
        person.shoot(QStringLiteral("done"));
        goOn();
        ASSERT_NE(person.waitForNamed(QStringLiteral("documentsScreen")), nullptr)
            << person.everythingShown().toStdString();
    }

    // Opens the country picker and picks `code`'s country by its name.
    void chooseCountry(const QString& code) {
        QQuickItem* picker = person.named(QStringLiteral("countryPicker"));
        ASSERT_NE(picker, nullptr);
        QString label;
        for (const QVariant& option : picker->property("options").toList()) {
            const QVariantMap map = option.toMap();
            if (map.value(QStringLiteral("value")).toString() == code) {
                label = map.value(QStringLiteral("label")).toString();
            }
        }
        ASSERT_FALSE(label.isEmpty());
        if (picker->property("currentLabel").toString() != label) {
            pick(picker, label);
        }
    }

    // The review queue worked through: the tutorial passed over, a number
    // corrected, a category picked, the quote rejected, the rest approved
    // together.
    void workTheQueue() {
        if (QQuickItem* skip = person.waitForNamed(QStringLiteral("coachSkip"), 10)) {
            person.shoot(QStringLiteral("tutorial"));
            person.click(skip);
        }

        open(QStringLiteral("Garage Dupont"));
        person.click(person.named(QStringLiteral("editButton")));
        QQuickItem* number = person.waitForNamed(QStringLiteral("editor_doc_number"), 10);
        ASSERT_NE(number, nullptr) << person.everythingShown().toStdString();
        person.fillIn(number, correctedNumber);
        person.press(Qt::Key_Return);
        ASSERT_TRUE(Person::waitFor(
            [&] {
                QQuickItem* shown = person.named(QStringLiteral("value_doc_number"));
                return shown && shown->property("text").toString() == correctedNumber;
            },
            20))
            << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("review-corrected"));

        open(QStringLiteral("Atelier Lumière SARL"));
        QQuickItem* category = person.named(QStringLiteral("categoryPicker"));
        ASSERT_NE(category, nullptr);
        // The business's categories are named in the language it was set
        // up in.
        for (const Business::StartingCategory& starting : Business::startingCategories()) {
            if (starting.key == std::string_view("professional")) {
                categoryLabel = QString::fromStdString(
                    std::string(starting.name(walkLanguage().toStdString())));
            }
        }
        pick(category, categoryLabel);
        person.shoot(QStringLiteral("review-category"));

        open(QStringLiteral("Studio Vert"));
        person.click(person.named(QStringLiteral("rejectButton")));
        QQuickItem* withReason = person.waitForNamed(QStringLiteral("rejectWithReason"), 10);
        ASSERT_NE(withReason, nullptr) << person.everythingShown().toStdString();
        person.click(withReason);
        QQuickItem* sheet = person.waitForNamed(QStringLiteral("rejectSheet"), 10);
        ASSERT_NE(sheet, nullptr) << person.everythingShown().toStdString();
        person.click(person.named(QStringLiteral("rejectReason"), sheet));
        person.type(rejectionReason());
        person.shoot(QStringLiteral("reject"));
        person.click(person.named(QStringLiteral("rejectButton"), sheet));
        ASSERT_TRUE(
            Person::waitFor([&] { return rowOf(QStringLiteral("Studio Vert")) == nullptr; }, 20))
            << person.everythingShown().toStdString();

        approveTheOneBeforeTheLines();
        if (HasFatalFailure()) {
            return;
        }

        const QList<QQuickItem*> rows = listedVendors();
        ASSERT_EQ(rows.size(), 6 - approvedApart) << person.everythingShown().toStdString();
        person.click(rows.first());
        person.click(rows.last(), Qt::ShiftModifier);
        QQuickItem* approve = person.waitForNamed(QStringLiteral("approveSelection"), 10);
        ASSERT_NE(approve, nullptr) << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("review-selected"));
        person.click(approve);
        QQuickItem* bulk = person.waitForNamed(QStringLiteral("bulkApproveSheet"), 10);
        ASSERT_NE(bulk, nullptr) << person.everythingShown().toStdString();
        // The owner has checked the dates against the paper: the documents
        // with a warning go in too.
        QQuickItem* leaveOut = person.named(QStringLiteral("bulkLeaveOutBox"), bulk);
        ASSERT_NE(leaveOut, nullptr) << person.everythingShown().toStdString();
        person.click(leaveOut);
        ASSERT_TRUE(Person::waitFor([&] { return !leaveOut->property("checked").toBool(); }, 10));
        // The foreign supplier's VAT has no treatment yet: the sheet leaves
        // that invoice out until the owner takes the business's usual one.
        QQuickItem* usualVat = person.waitForNamed(QStringLiteral("bulkVatFix"), 10);
        ASSERT_NE(usualVat, nullptr) << person.everythingShown().toStdString();
        person.click(usualVat);
        ASSERT_TRUE(Person::waitFor(
            [&] {
                // Shown only while something is left out.
                QQuickItem* leftOut = person.named(QStringLiteral("bulkLeftOut"), bulk);
                return !leftOut || leftOut->property("count").toInt() == 0;
            },
            20))
            << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("bulk-approve"));
        person.click(person.named(QStringLiteral("bulkApprove"), bulk));
        ASSERT_TRUE(Person::waitFor([&] { return listedVendors().isEmpty(); }, 60))
            << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("review-done"));
    }
    // The e-invoice carries its seller's lines. The document listed beside
    // it (before it, or after it where it comes first) is opened and
    // approved from its detail, the queue moving on; then the e-invoice is
    // opened from the queue and shows its first lines (the window once
    // closed here, on a line table replaced while it was laid out).
    void approveTheOneBeforeTheLines() {
        const QString eInvoice = QStringLiteral("De Koksmaat");
        const QList<QQuickItem*> rows = listedVendors();
        const auto at = std::find_if(rows.begin(), rows.end(), [&](QQuickItem* name) {
            return name->property("text").toString() == eInvoice;
        });
        ASSERT_NE(at, rows.end()) << person.everythingShown().toStdString();
        ASSERT_GT(rows.size(), 1);
        const QString before =
            (at == rows.begin() ? *(at + 1) : *(at - 1))->property("text").toString();
        open(before);
        ASSERT_FALSE(HasFatalFailure());
        QQuickItem* approve = person.named(QStringLiteral("approveButton"));
        ASSERT_NE(approve, nullptr) << person.everythingShown().toStdString();
        person.click(approve);
        ASSERT_TRUE(Person::waitFor([&] { return rowOf(before) == nullptr; }, 30))
            << person.everythingShown().toStdString();
        ++approvedApart;
        // The owner keeps her choice of category to that document: the offer
        // to make it the vendor's is passed over, and the notes let go
        // before she reads the list again.
        person.settle();
        if (QQuickItem* offer = person.named(QStringLiteral("offer"))) {
            QQuickItem* justThisOne = person.showing(said("Just this one"), offer);
            ASSERT_NE(justThisOne, nullptr) << person.everythingShown().toStdString();
            person.click(justThisOne);
        }
        ASSERT_TRUE(Person::waitFor(
            [&] {
                return !person.named(QStringLiteral("offer")) &&
                       !person.named(QStringLiteral("toast"));
            },
            30))
            << person.everythingShown().toStdString();
        open(eInvoice);
        ASSERT_FALSE(HasFatalFailure());
        QQuickItem* lines = person.waitForNamed(QStringLiteral("lineItems"), 20);
        ASSERT_NE(lines, nullptr) << person.everythingShown().toStdString();
        EXPECT_TRUE(Person::waitFor(
            [&] {
                return person.allNamed(QStringLiteral("lineDescription"), lines).size() == 6 &&
                       person.showing(QStringLiteral("PATAT FRITES 10MM 10KG"), lines);
            },
            20))
            << person.everythingShown().toStdString();
    }

    // The ledger of the paperwork's month, chosen in the period tree, and
    // the month closed from the title bar.
    void closeTheMonth(const MonthPaperwork& paperwork) {
        goTo("Ledger", "ledgerScreen");
        const QString month =
            QString::fromStdString(Format::monthName(paperwork.monthStart.month()));
        // The paper skin has the period tree beside the table; on glass the
        // window's sidebar lists the periods under its places, which show
        // months too (the hand-over's badge).
        QQuickItem* monthRow = nullptr;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                QQuickItem* periods = person.named(QStringLiteral("ledgerPeriodTree"));
                monthRow = person.showing(month, periods ? periods
                                                         : person.named(QStringLiteral("filters")));
                return monthRow != nullptr;
            },
            20))
            << month.toStdString() << "\n"
            << person.everythingShown().toStdString();
        person.click(monthRow);
        QQuickItem* rows = person.named(QStringLiteral("ledgerRows"));
        ASSERT_NE(rows, nullptr) << person.everythingShown().toStdString();
        ASSERT_TRUE(Person::waitFor(
            [&] { return person.rowsOf(rows).size() == int(paperwork.bills.size()); }, 20))
            << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("ledger"));

        QQuickItem* close = person.named(QStringLiteral("closePeriod"));
        ASSERT_NE(close, nullptr) << person.everythingShown().toStdString();
        ASSERT_TRUE(close->isEnabled()) << "the month has ended";
        person.click(close);
        // Closing freezes the month: it is asked first, with what it does.
        QQuickItem* alert = person.waitForNamed(QStringLiteral("closePromptAlert"), 20);
        ASSERT_NE(alert, nullptr) << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("ledger-close-asked"));
        QQuickItem* confirm = person.named(QStringLiteral("alertButton0"), alert);
        ASSERT_NE(confirm, nullptr) << person.everythingShown().toStdString();
        person.click(confirm);
        ASSERT_TRUE(Person::waitFor(
            [&] { return person.named(QStringLiteral("closePeriod")) == nullptr; }, 20))
            << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("ledger-closed"));
    }

    // The hand-over screen over the closed month: the bundle built and its
    // files saved into `folder`.
    void handOver(const QString& folder) {
        goTo("Hand to accountant", "handOverScreen");
        QQuickItem* save = person.waitForNamed(QStringLiteral("saveBundle"), 30);
        ASSERT_NE(save, nullptr) << person.everythingShown().toStdString();
        person.shoot(QStringLiteral("handover"));
        person.answerFilePanel(folder);
        person.click(save);
        ASSERT_TRUE(Person::waitFor([&] { return !QDir(folder).isEmpty(); }, 180))
            << person.everythingShown().toStdString();
        ASSERT_TRUE(person.filePanelAnswered());
        person.shoot(QStringLiteral("handover-saved"));
    }

    // The store as the engine reads it once the program has let it go: each
    // period's numbers run from 1 without a gap, every original is byte for
    // byte the file that came in, and the owner's corrections, category,
    // rejection and closing are kept.
    void checkTheStore(const fs::path& folder, const MonthPaperwork& paperwork) {
        const auto store = Store::open(folder, StoreKeyring::keychain(), ThisComputer::current(),
                                       std::chrono::system_clock::now());
        const auto [documents, periods, categories] = store->writer().read([](Connection& db) {
            return std::tuple(Record::fetchAll<DocumentRecord>(db),
                              Record::fetchAll<PeriodRecord>(db),
                              Record::fetchAll<CategoryRecord>(db));
        });

        std::map<std::string, std::vector<int>> numbers;
        for (const DocumentRecord& document : documents) {
            if (document.status != DocumentRecord::Status::approved) {
                continue;
            }
            ASSERT_TRUE(document.ledgerNo && document.periodId) << document.id;
            const std::string& number = *document.ledgerNo;
            numbers[*document.periodId].push_back(
                std::stoi(number.substr(number.find_last_of('-') + 1)));
        }
        for (auto& [period, sequence] : numbers) {
            std::sort(sequence.begin(), sequence.end());
            for (std::size_t index = 0; index < sequence.size(); ++index) {
                EXPECT_EQ(sequence[index], int(index) + 1) << "period " << period;
            }
        }

        std::vector<KnownBill> known = paperwork.bills;
        known.push_back(paperwork.quote);
        known.push_back(paperwork.eInvoice);
        for (const KnownBill& bill : known) {
            const std::string number =
                bill.file == "scan-garage.jpg" ? correctedNumber.toStdString() : bill.number;
            const auto document =
                std::find_if(documents.begin(), documents.end(),
                             [&](const DocumentRecord& d) { return d.docNumber == number; });
            ASSERT_NE(document, documents.end()) << bill.file;
            SCOPED_TRACE(bill.file);
            const bool rejected = bill.file == paperwork.quote.file;
            EXPECT_EQ(document->status, rejected ? DocumentRecord::Status::rejected
                                                 : DocumentRecord::Status::approved);
            if (!rejected) {
                EXPECT_EQ(document->totalMinor, bill.totalCents);
            }
            ASSERT_TRUE(document->originalPath);
            const std::vector<std::uint8_t>& expected = paperwork.originals.at(bill.file);
            const std::vector<std::uint8_t> stored = store->readFile(*document->originalPath);
            EXPECT_TRUE(stored == expected)
                << "the original is " << stored.size() << " bytes, the file " << expected.size();
            if (bill.vendor == QStringLiteral("Atelier Lumière SARL")) {
                const auto category = std::find_if(
                    categories.begin(), categories.end(),
                    [&](const CategoryRecord& c) { return document->categoryId == c.id; });
                ASSERT_NE(category, categories.end());
                EXPECT_EQ(QString::fromStdString(category->name), categoryLabel);
            }
        }

        const auto month = std::find_if(periods.begin(), periods.end(), [&](const PeriodRecord& p) {
            return p.startDate ==
                   LocalDate::make(paperwork.monthStart.year(), paperwork.monthStart.month(), 1);
        });
        ASSERT_NE(month, periods.end());
        EXPECT_EQ(month->status, PeriodRecord::Status::closed);
    }

    const QString correctedNumber = QStringLiteral("G-5521-B");
    QString categoryLabel;
    // The documents approved one by one before the rest go together.
    int approvedApart = 0;
};

TEST_F(OwnerWalk, sets_up_takes_the_month_in_reviews_closes_and_hands_it_over) {
    const fs::path watched = fs::path(homeFolder().toStdString()) / "Documents" / "Factures";
    fs::create_directories(watched);
    startTheProgram();
    if (HasFatalFailure()) {
        return;
    }
    setUpTheBusiness(QString::fromStdString(watched.string()));
    if (HasFatalFailure()) {
        return;
    }
    person.shoot(QStringLiteral("review-empty"));

    const MonthPaperwork paperwork(QDate::currentDate());
    paperwork.putInto(watched);
    for (const KnownBill& bill : paperwork.bills) {
        EXPECT_TRUE(Person::waitFor([&] { return rowOf(bill.vendor) != nullptr; }, 240))
            << bill.file << "\n"
            << person.everythingShown().toStdString();
    }
    person.shoot(QStringLiteral("review-listed"));

    // Seven documents in the seven files: the two of the ZIP, the e-mail's
    // attachment, and nothing of the damaged PDF. The folder's page counts
    // the files it looked at.
    EXPECT_EQ(listedVendors().size(), paperwork.bills.size() + 2)
        << person.everythingShown().toStdString();
    goTo("Sources", "sourcesScreen");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(person.waitForNamed(QStringLiteral("sourceLog"), 20), nullptr)
        << person.everythingShown().toStdString();
    EXPECT_NE(person.showing(QString::number(paperwork.files.size()),
                             person.named(QStringLiteral("sourceStats"))),
              nullptr)
        << person.everythingShown().toStdString();
    person.shoot(QStringLiteral("sources"));
    goTo("Needs review", "documentsScreen");
    ASSERT_FALSE(HasFatalFailure());
    workTheQueue();
    if (HasFatalFailure()) {
        return;
    }
    closeTheMonth(paperwork);
    if (HasFatalFailure()) {
        return;
    }
    handOver(sharedFolder());
    if (HasFatalFailure()) {
        return;
    }

    const fs::path storeFolder = model().storeFolder().toStdString();
    quitTheProgram();
    checkTheStore(storeFolder, paperwork);
}

} // namespace
} // namespace rz::walk
