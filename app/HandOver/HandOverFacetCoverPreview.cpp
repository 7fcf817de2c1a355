/*
 * Draws a bundle's cover sheet as a PDF on a pool thread and hands it to the facet as the current
 * cover preview. The calling thread gathers the options, ticket, sheet and time, the pool job runs
 * the builder, and a queued call brings the PDF or the exception back to the main thread. There
 * the busy entry is ended first, then the ticket is checked, then the preview or an error message
 * is set. A signer's name may appear on the sheet, but its sign method isn't handed to the
 * builder.
 */
#include "HandOver/HandOverFacet.h"
#include "bundle/BundleBuilder.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>
#include <exception>
#include <variant>

namespace rz {
namespace {

// Carries the default certificate's name onto the preview without signing:
// a preview is never signed, only drawn as the signed sheet will look.
class PreviewOnlySigner final : public CoverSigner {
public:
    explicit PreviewOnlySigner(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    std::vector<std::uint8_t> sign(std::span<const std::uint8_t> pdf,
                                   std::string_view) const override {
        // Gives back a copy of the bytes it received, so a caller that runs the signing step ends
        // up with the same PDF.
        return {pdf.begin(), pdf.end()};
    }

private:
    std::string name_;
};

} // namespace

void HandOverFacet::previewCoverSheet(const BundleScope& scope, const QString& title) {
    if (!model().store()) {
        return;
    }
    BundleOptions options = bundleOptions();
    // Clears a signer the stored options may still hold. Without a signer from coverSigner()
    // below, the preview is then drawn with none.
    options.coverSigner.reset();
    if (coverSigner) {
        if (std::shared_ptr<const CoverSigner> signer = coverSigner()) {
            options.coverSigner = std::make_shared<PreviewOnlySigner>(signer->name());
        }
    }
    const QString entry =
        QStringLiteral("\u00B7") + QString::fromStdString(L("Preparing the preview…"));
    model().beginBusy(entry);

    const JobTicket ticket = model().jobTicket();
    std::shared_ptr<const CoverSheet> sheet = coverSheet;
    const Instant now = model().services().clock->now();
    QPointer<AppModel> owner(&model());
    QThreadPool::globalInstance()->start([owner, ticket, sheet, scope, options, now, entry,
                                          title]() {
        // Holds an empty exception pointer until one of the two paths replaces it. The catch-all
        // matters because an exception leaving the pool thread would end the program.
        std::variant<std::vector<std::uint8_t>, std::exception_ptr> outcome = std::exception_ptr();
        try {
            outcome = BundleBuilder(*ticket.store, *sheet).previewCoverSheet(scope, options, now);
        } catch (...) {
            outcome = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, ticket, outcome = std::move(outcome), entry, title]() {
                if (!owner) {
                    return;
                }
                // Ends the busy entry before the ticket check. The other order would leave the
                // indicator up when the books were switched while the preview was being drawn.
                owner->endBusy(entry);
                if (!owner->stillOpen(ticket, "cover preview")) {
                    return;
                }
                if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
                    try {
                        std::rethrow_exception(*failure);
                    } catch (const std::exception& error) {
                        owner->setWordedErrorMessage(errorWorded(std::current_exception()));
                    } catch (...) {
                        owner->setWordedErrorMessage(
                            Worded::of([] { return L("The preview couldn't be made."); }));
                    }
                    return;
                }
                const auto& pdf = std::get<std::vector<std::uint8_t>>(outcome);
                // A new UUID tells two previews apart even when title and bytes are equal.
                // QByteArray copies the bytes, so the preview outlives the outcome held by this
                // lambda.
                owner->handOver().setCoverPreview(
                    CoverPreview{QUuid::createUuid().toString(QUuid::WithoutBraces), title,
                                 QByteArray(reinterpret_cast<const char*>(pdf.data()),
                                            static_cast<qsizetype>(pdf.size()))});
            },
            Qt::QueuedConnection);
    });
}

} // namespace rz
