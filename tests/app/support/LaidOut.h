#pragma once

#include <Qt>

class QQuickItem;
class QQuickWindow;

namespace rz::screen_pointer {

// What a person points at is what the window last drew: a sheet opened, a
// row added or a text changed earlier in the same turn still stands where
// the layout left it before, until the window's next pass lays it out. A
// test's click in that turn went to the old place (the delete button of a
// sheet whose wrapped text had not yet made it taller lay outside the sheet,
// and the click was lost). This lets the window finish that pass when one is
// due, and returns at once otherwise.
void waitUntilLaidOut(QQuickWindow* window);

// A click at the item's centre as the window shows it.
void click(QQuickWindow* window, QQuickItem* item, Qt::KeyboardModifiers modifiers = {});

} // namespace rz::screen_pointer
