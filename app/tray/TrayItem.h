#pragma once

#include "tray/TrayPresenter.h"

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace rz {

class AppModel;

// The application's item in the desktop's tray (a StatusNotifierItem on
// current desktops): the review count drawn into its picture, the sync state,
// and a menu to open the review queue or the sources, sync now, pause and
// resume sync, open the main window or the settings, and quit. Where no tray
// host runs there is simply no item. StatusNotifierItem takes no drops, so
// files cannot be dropped on it. Lives on the main thread beside the model.
class TrayItem : public QObject {
    Q_OBJECT

public:
    // Whether a tray host runs now; the platform's answer by default.
    using HostRunning = std::function<bool()>;

    // The picture's size in pixels; the tray scales it to the panel.
    static constexpr int iconSize = 64;
    // The preference that says whether the item is wanted, and its reading:
    // only the Bool false takes the item away.
    static constexpr std::string_view preference = "Rizozazez.menuBarItem";
    static bool wanted(const std::optional<nlohmann::json>& stored);

    explicit TrayItem(AppModel& model, HostRunning hostRunning = {}, QObject* parent = nullptr);
    ~TrayItem() override;

    // Follows the "Rizozazez.menuBarItem" preference: the Bool false removes
    // the item, anything else shows it (once) where a tray host runs.
    void applyMenuBarSetting();
    // Redraws the picture and the tooltip from the model; nothing while no
    // item is shown or the model is gone. Called after every reload.
    void update();

    bool installed() const { return icon_ != nullptr; }
    // The menu; rebuilt from the model each time it is about to open.
    QMenu& menu() { return *menu_; }
    void rebuildMenu();
    // What the item shows now (also without an item).
    QImage iconImage() const;
    QString toolTip() const;

    // Runs a menu entry's action on the model.
    void perform(TrayAction action);

Q_SIGNALS:
    // "Sync now" was chosen: sync has been resumed; every mailbox is to sync.
    void syncRequested();
    // The settings window is to open.
    void settingsRequested();

private:
    void fillMenu(QMenu& menu, const std::vector<TrayMenuEntry>& entries);

    QPointer<AppModel> model_;
    HostRunning hostRunning_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

} // namespace rz
