/*
 * Picks a note's margins by compactness and its corners by skin, after turning the skin name from
 * QML into the enum.
 */
#include "Shell/ToastChrome.h"

namespace rz {

ToastChrome toastChrome(bool compact, Skin skin) {
    ToastChrome chrome;
    chrome.paddingH = compact ? 12 : 16;
    chrome.paddingV = compact ? 6 : 9;
    chrome.cornerRadius = skin == Skin::glass ? 20 : 3;
    return chrome;
}

ToastChrome ToastLooks::chrome(bool compact, const QString& skin) const {
    return toastChrome(compact, skin == QStringLiteral("paper") ? Skin::paper : Skin::glass);
}

} // namespace rz
