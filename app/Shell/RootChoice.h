#pragma once

#include "Shell/LaunchChoice.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QString>

namespace rz {

class LanguageStore;

// What the main window's root view shows, for its QML: the launch-state
// choice, the current section's screen, the received bundle waiting to be
// opened. While the main content shows, a
// change of the interface language reloads the model, so that the texts the
// model builds come out in the new language.
class RootChoice : public ModelPresenter {
    Q_OBJECT
    // The app lock's state; the window binds it to the app lock.
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(rz::RootEnums::RootContent content READ content NOTIFY changed)
    // The store folder whose key this computer lacks; empty unless unlocking.
    Q_PROPERTY(QString unlockFolder READ unlockFolder NOTIFY changed)
    Q_PROPERTY(rz::RootEnums::SectionScreen screen READ screen NOTIFY changed)
    Q_PROPERTY(QString signingDocumentID READ signingDocumentID NOTIFY changed)
    // Changes exactly when the screen must be built afresh: another section's
    // screen, or the signing screen for another document.
    Q_PROPERTY(QString screenKey READ screenKey NOTIFY changed)
    // The received bundle waiting to be opened; empty for none.
    Q_PROPERTY(QString openingBundle READ openingBundle NOTIFY changed)

public:
    // Follows the shared language store.
    explicit RootChoice(QObject* parent = nullptr);
    RootChoice(LanguageStore& language, QObject* parent = nullptr);

    bool locked() const { return locked_; }
    void setLocked(bool locked);

    RootContent content() const;
    QString unlockFolder() const;
    SectionScreen screen() const;
    QString signingDocumentID() const;
    QString screenKey() const;
    QString openingBundle() const;
    // The open-bundle sheet was closed by the window: the bundle no longer
    // waits, so the sheet does not come back.
    Q_INVOKABLE void bundleSheetClosed();

Q_SIGNALS:
    void lockedChanged();

private:
    void languageChanged();

    LanguageStore& language_;
    QString languageCode_;
    bool locked_ = false;
};

} // namespace rz
