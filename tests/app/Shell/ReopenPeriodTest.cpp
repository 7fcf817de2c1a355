#include "Shell/ReopenPeriod.h"

#include "app/model/AppModelFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace reopen_period_test {

using namespace app_testing;

TEST(ReopenPeriod, TheButtonCountsTheTrimmedReasonAndReturnTheReasonAsTyped) {
    struct Case {
        const char* reason;
        bool button;
        bool returnKey;
    };
    const Case cases[] = {
        {"", false, false},
        {"abcd", false, false},
        {"abcde", true, true},
        {"    a", false, true},
        {" late ", false, true},
        {"\tlate\t", false, true},
        {"a b c", true, true},
        // Line breaks are not trimmed here; the ledger trims them.
        {"late\n", true, true},
    };
    for (const Case& each : cases) {
        const QString reason = QString::fromUtf8(each.reason);
        EXPECT_EQ(reopenButtonEnabled(reason), each.button) << '"' << each.reason << '"';
        EXPECT_EQ(reopenReturnAccepted(reason), each.returnKey) << '"' << each.reason << '"';
    }
}

TEST(ReopenPeriod, CharactersAreCountedAsTheReaderSeesThem) {
    // Four letters, one with a combining accent: still four.
    const QString combining = QStringLiteral("cafe") + QChar(0x0301);
    EXPECT_EQ(perceivedLength(combining), 4);
    EXPECT_FALSE(reopenButtonEnabled(combining));
    // Five characters outside the basic plane take ten UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x84\xF0\x9F\x93\x84\xF0\x9F\x93\x84"
                                            "\xF0\x9F\x93\x84\xF0\x9F\x93\x84");
    EXPECT_EQ(perceivedLength(emoji), 5);
    EXPECT_TRUE(reopenButtonEnabled(emoji));
    EXPECT_FALSE(reopenButtonEnabled(emoji.left(8)));
    // Arabic letters count one each.
    EXPECT_TRUE(reopenButtonEnabled(QString::fromUtf8("خطأ في")));
}

// A business with a closed October, opened by the model, and the sheet's
// presenter over it.
struct ClosedOctober {
    ModelFixture fixture;
    std::string october = newID(1);
    std::unique_ptr<AppModel> model;
    ReopenPeriod sheet;

    ClosedOctober() {
        const auto folder = fixture.makeStore("Books", [&](Store& store, const EntityRecord& e) {
            addPeriod(store, e, 1, "2026-10-01", "2026-10-31", PeriodRecord::Status::closed);
        });
        model = std::make_unique<AppModel>(fixture.services());
        model->open(folder);
        sheet.setModel(model.get());
    }

    QString periodID() const { return QString::fromStdString(october); }
    QString label() const {
        for (const auto& period : model->periods()) {
            if (period.id == october)
                return model->label(period);
        }
        return {};
    }
    std::string status() {
        return model->store()
            ->writer()
            .read([&](Connection& db) {
                return db.fetchValue<std::string>("SELECT status FROM period WHERE id = ?",
                                                  {october});
            })
            .value_or("");
    }
    void ask() { model->setReopenPrompt(ReopenPrompt{periodID(), label()}); }
};

TEST(ReopenPeriod, TheSheetFollowsTheModelsRequestAndClosingItAsksNoMore) {
    ClosedOctober books;
    ASSERT_NE(books.model->store(), nullptr);
    QSignalSpy changed(&books.sheet, &ReopenPeriod::changed);
    EXPECT_FALSE(books.sheet.prompted());

    books.ask();
    EXPECT_TRUE(books.sheet.prompted());
    EXPECT_EQ(books.sheet.periodID(), books.periodID());
    EXPECT_EQ(books.sheet.label(), books.label());
    EXPECT_FALSE(books.sheet.label().isEmpty());

    books.sheet.dismiss();
    EXPECT_FALSE(books.model->reopenPrompt().has_value());
    EXPECT_FALSE(books.sheet.prompted());
    EXPECT_EQ(books.status(), "closed");
    EXPECT_GE(changed.count(), 2);
}

TEST(ReopenPeriod, AReasonOfFiveCharactersReopensAndClosesTheSheet) {
    ClosedOctober books;
    books.ask();
    books.sheet.reopen(books.periodID(), books.label(), QStringLiteral("a b c"));

    EXPECT_EQ(books.status(), "open");
    EXPECT_FALSE(books.sheet.prompted());
    EXPECT_FALSE(books.model->blocked().has_value());
    EXPECT_TRUE(books.model->toast().startsWith(books.label() + QStringLiteral(" reopened.")));
}

TEST(ReopenPeriod, ARefusedReasonKeepsTheSheetOpenWithTheLedgersSentence) {
    ClosedOctober books;
    books.ask();
    // Return sends what the button would not: the ledger trims it to one letter.
    ASSERT_TRUE(reopenReturnAccepted(QStringLiteral("    a")));
    books.sheet.reopen(books.periodID(), books.label(), QStringLiteral("    a"));
    EXPECT_EQ(books.status(), "closed");
    EXPECT_TRUE(books.sheet.prompted());
    ASSERT_TRUE(books.model->blocked().has_value());
    EXPECT_FALSE(books.model->blocked()->message.isEmpty());
}

TEST(ReopenPeriod, APeriodReopenedMeanwhileIsRefusedAndTheSheetStays) {
    ClosedOctober books;
    books.ask();
    books.model->store()->writer().write([&](Connection& db) {
        db.execute("UPDATE period SET status = 'open' WHERE id = ?", {books.october});
    });
    books.sheet.reopen(books.periodID(), books.label(), QStringLiteral("A receipt came late"));

    EXPECT_TRUE(books.sheet.prompted());
    ASSERT_TRUE(books.model->blocked().has_value());
    EXPECT_FALSE(books.model->blocked()->message.isEmpty());
}

} // namespace reopen_period_test
} // namespace rz
