/*
 * Ties the desktop's tray icon and its menu to the model. The icon exists only while the
 * preference wants it and a tray host was found, whereas the menu lives as long as this object and
 * is filled afresh each time it opens. Picture and menu are both worked out from TrayFacts read at
 * that moment, and a chosen entry comes back through perform, which acts on the model or emits a
 * signal. The model is held by a QPointer, so each use first checks that it still exists.
 */
#include "tray/TrayItem.h"

#include "Intake/IntakeFacet.h"
#include "model/AppModel.h"
#include "tray/TrayIconImage.h"

#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QPalette>
#include <QPixmap>

namespace rz {

TrayItem::TrayItem(AppModel& model, HostRunning hostRunning, QObject* parent)
    : QObject(parent), model_(&model), hostRunning_(std::move(hostRunning)),
      menu_(std::make_unique<QMenu>()) {
    // An empty std::function throws when called, so a default takes its place here and
    // applyMenuBarSetting can call it unchecked.
    if (!hostRunning_) {
        hostRunning_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    }
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayItem::rebuildMenu);
}

TrayItem::~TrayItem() = default;

bool TrayItem::wanted(const std::optional<nlohmann::json>& stored) {
    // A missing value counts as wanted, and so does one of another type, such as the number 0 or
    // the string "false".
    return !(stored && stored->is_boolean() && !stored->get<bool>());
}

void TrayItem::applyMenuBarSetting() {
    if (!model_) {
        return;
    }
    if (!wanted(model_->services().preferences->value(preference))) {
        icon_.reset();
        return;
    }
    // Applying the setting again keeps the same icon and only refreshes it, so the signal below is
    // connected once per icon.
    if (icon_) {
        update();
        return;
    }
    if (!hostRunning_()) {
        return;
    }
    icon_ = std::make_unique<QSystemTrayIcon>();
    // QSystemTrayIcon does not take ownership of the menu. It stays with menu_, so the icon can be
    // removed and made again around the same menu. Being declared after menu_, icon_ is also
    // destroyed before it.
    icon_->setContextMenu(menu_.get());
    // A click on the item opens its menu too, where the pointer is (a tray
    // host need not tell where the item sits).
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && icon_) {
                    rebuildMenu();
                    menu_->popup(QCursor::pos());
                }
            });
    // The picture is set before show, so the item does not appear without one.
    update();
    icon_->show();
}

void TrayItem::update() {
    if (!icon_ || !model_) {
        return;
    }
    icon_->setIcon(QIcon(QPixmap::fromImage(iconImage())));
    icon_->setToolTip(toolTip());
}

QImage TrayItem::iconImage() const {
    if (!model_) {
        return {};
    }
    const TrayFacts facts = TrayFacts::of(*model_);
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    return trayIconImage(trayState(facts), trayBadge(facts.reviewCount), iconSize, ink);
}

QString TrayItem::toolTip() const {
    if (!model_) {
        return {};
    }
    return trayToolTip(static_cast<std::int64_t>(model_->review().size()));
}

void TrayItem::rebuildMenu() {
    // Cleared before the model is checked, so once the model is gone the menu is empty instead of
    // keeping old entries.
    menu_->clear();
    if (!model_) {
        return;
    }
    fillMenu(*menu_, trayMenu(TrayFacts::of(*model_)));
}

void TrayItem::fillMenu(QMenu& menu, const std::vector<TrayMenuEntry>& entries) {
    for (const TrayMenuEntry& entry : entries) {
        if (entry.separator()) {
            menu.addSeparator();
            continue;
        }
        if (!entry.submenu.empty()) {
            // Owned by the menu, so clearing the menu removes it too.
            QMenu* submenu = menu.addMenu(entry.title);
            fillMenu(*submenu, entry.submenu);
            continue;
        }
        // Titles may hold outside text (mailbox names, errors): never mnemonics.
        QString title = entry.title;
        // Qt reads a single "&" as a mnemonic mark and shows "&&" as one "&", so "A&B" is passed
        // as "A&&B".
        title.replace(QStringLiteral("&"), QStringLiteral("&&"));
        QAction* action = menu.addAction(title);
        action->setEnabled(entry.enabled);
        if (entry.bold) {
            // font() returns a copy, so the change counts only once it is set back.
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
        if (!entry.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(entry.shortcut, QKeySequence::PortableText));
            // Shown as a hint: the main window's menus own these keys.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if (entry.action != TrayAction::none) {
            // Copied by value, since the entries are a temporary list in rebuildMenu that is gone
            // by the time the user clicks.
            const TrayAction chosen = entry.action;
            connect(action, &QAction::triggered, this, [this, chosen] { perform(chosen); });
        }
    }
}

void TrayItem::perform(TrayAction action) {
    if (!model_) {
        return;
    }
    AppModel& model = *model_;
    const auto bringForward = [&model] {
        if (model.openMainWindow) {
            model.openMainWindow();
        }
    };
    switch (action) {
    case TrayAction::none:
        return;
    case TrayAction::openReview:
        model.go(Section::review);
        bringForward();
        return;
    case TrayAction::openSources:
        model.go(Section::sources);
        bringForward();
        return;
    case TrayAction::syncNow:
        // Resumed before the signal goes out, so directly connected receivers run after the pause
        // is lifted.
        model.intake().resumeSync();
        Q_EMIT syncRequested();
        return;
    case TrayAction::resume:
        model.intake().resumeSync();
        return;
    case TrayAction::pauseForAnHour:
    case TrayAction::pauseUntilTomorrow:
    case TrayAction::pauseUntilResumed: {
        const auto& clock = model.services().clock;
        // One branch serves all three pauses because pauseEnd tells them apart by the action. The
        // end is counted from the model's clock, the same one TrayFacts compares it with.
        if (const auto end = pauseEnd(action, clock->now(), clock->calendar())) {
            model.intake().pauseSync(*end);
        }
        return;
    }
    case TrayAction::openApp:
        bringForward();
        return;
    case TrayAction::openSettings:
        Q_EMIT settingsRequested();
        return;
    case TrayAction::quit:
        QCoreApplication::quit();
        return;
    }
}

} // namespace rz
