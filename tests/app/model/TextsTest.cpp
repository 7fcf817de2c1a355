#include "model/Texts.h"

#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace texts_test {

TEST(Texts, FillsNumbersAndTextsInOrderAsTheEngineDoes) {
    const QString key = QStringLiteral("%lld documents from %@");
    EXPECT_EQ(localized(key, {3, QStringLiteral("Stonebay")}),
              QString::fromStdString(L("%lld documents from %@", {3, "Stonebay"})));
    // QML hands whole numbers over as doubles.
    EXPECT_EQ(localized(key, {QVariant(12.0), QStringLiteral("x")}),
              QStringLiteral("12 documents from x"));
}

} // namespace texts_test
} // namespace rz
