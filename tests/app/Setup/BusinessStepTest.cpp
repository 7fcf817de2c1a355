/*
 * Checks the setup step that creates the business and its store. The helper functions are tested
 * with tables: the starting country, the number row and the shown folder. The form is then tested
 * alone for its country, currency and name rules, and finally together with a model and the
 * SetupAssistant frame, where create() either moves the frame on or leaves an error on the step.
 */
#include "Setup/BusinessStep.h"

#include "Setup/SetupAssistant.h"
#include "app/model/AppModelFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace business_step_test {

using namespace app_testing;

TEST(BusinessStepForm, StartsFromTheRegionAndItsCurrency) {
    struct Case {
        QLocale locale;
        const char* country;
        const char* currency;
    };
    // The C locale names no country, so the form starts from MA. Japan is kept as the country
    // although its currency comes out as USD.
    const std::vector<Case> cases{
        {QLocale(QLocale::German, QLocale::Germany), "DE", "EUR"},
        {QLocale(QLocale::French, QLocale::Morocco), "MA", "MAD"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "JP", "USD"},
        {QLocale::c(), "MA", "MAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        const QString country = business_step::startingCountry(c.locale);
        EXPECT_EQ(country, QString::fromLatin1(c.country));
        EXPECT_EQ(Business::currency(country.toStdString()).code(), c.currency);
    }
}

TEST(BusinessStepForm, TheNumberRowFollowsTheCountry) {
    EXPECT_EQ(business_step::numberLabel(QStringLiteral("MA")), QStringLiteral("ICE / IF number"));
    EXPECT_EQ(business_step::numberLabel(QStringLiteral("FR")), QStringLiteral("VAT number"));
    EXPECT_TRUE(business_step::numberPlaceholder(QStringLiteral("MA"))
                    .startsWith(QStringLiteral("optional, e.g. ICE ")));
    EXPECT_EQ(business_step::numberPlaceholder(QStringLiteral("FR")), QStringLiteral("optional"));
}

TEST(BusinessStepForm, ShowsTheHomeFolderAsATilde) {
    struct Case {
        const char* folder;
        const char* home;
        const char* shown;
    };
    // Home is replaced only as a whole path component: /home/inesse begins with the letters of
    // /home/ines but isn't inside it. A home of "/" shortens nothing, although /srv/books does lie
    // under it.
    const std::vector<Case> cases{
        {"/home/ines/.local/share/Rizozazez", "/home/ines", "~/.local/share/Rizozazez"},
        {"/home/ines", "/home/ines", "~"},
        {"/home/inesse/Books", "/home/ines", "/home/inesse/Books"},
        {"/srv/books", "/home/ines", "/srv/books"},
        {"/srv/books", "/", "/srv/books"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(business_step::shownFolder(c.folder, c.home), QString::fromUtf8(c.shown));
    }
}

TEST(BusinessStepForm, ACountryResetsTheCurrencyChosenByHand) {
    BusinessStepForm form;
    form.chooseCountry(QStringLiteral("CH"));
    // The currency picked by hand lasts until a different country is chosen, so EUR gives way to
    // GBP below.
    form.setCurrency(QStringLiteral("EUR"));
    form.chooseCountry(QStringLiteral("GB"));
    EXPECT_EQ(form.currency(), QStringLiteral("GBP"));
    // The same country again keeps a currency picked since.
    form.setCurrency(QStringLiteral("USD"));
    form.chooseCountry(QStringLiteral("GB"));
    EXPECT_EQ(form.currency(), QStringLiteral("USD"));

    for (const char* blank : {"", "   ", "\t "}) {
        form.setName(QString::fromLatin1(blank));
        EXPECT_FALSE(form.canCreate()) << '"' << blank << '"';
    }
    form.setName(QStringLiteral(" Acme "));
    EXPECT_TRUE(form.canCreate());
}

TEST(BusinessStepForm, CreatingHandsTheKeyToTheFrameOrKeepsTheFailureOnTheStep) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    model.setLaunch(Launch::setup());
    SetupAssistant frame;
    frame.next(); // welcome → business
    BusinessStepForm form;
    form.setModel(&model);
    form.setFrame(&frame);
    EXPECT_EQ(form.parentFolder(), fixture.home.path());

    // A parent that is a file makes the store fail; the step stays.
    std::ofstream(fixture.home.path() / "file") << "x";
    // No folder can be made beneath a plain file, so create() is bound to fail here.
    form.setParentFolder(fixture.home.path() / "file");
    form.setName(QStringLiteral("Acme"));
    form.create();
    EXPECT_FALSE(form.error().isEmpty());
    EXPECT_EQ(frame.currentStep(), SetupAssistant::Step::business);
    const QString firstError = form.error();

    form.setName(QStringLiteral("Acme 2"));
    // The warning outlives an edit of the name, so the user can still read it while correcting the
    // step.
    EXPECT_EQ(form.error(), firstError) << "editing keeps the warning";
    // Nothing has created this folder yet; create() succeeds all the same.
    form.setParentFolder(fixture.home.path() / "Stores");
    form.create();
    // Success moves the frame to the recovery step and leaves it holding the words to show there.
    EXPECT_EQ(frame.currentStep(), SetupAssistant::Step::recovery);
    EXPECT_TRUE(frame.hasWords());
    // The launch state stays at setup although a store is now open, since the assistant still has
    // steps to go.
    EXPECT_EQ(model.launch(), Launch::setup());
    ASSERT_TRUE(model.entity().has_value());
    EXPECT_EQ(model.entity()->name, "Acme 2");
}

} // namespace business_step_test
} // namespace rz
