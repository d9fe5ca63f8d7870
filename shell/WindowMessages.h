// The window messages between the panes of the main window. A posted message is a queued call:
// it runs later, from the event loop, in the order posted, and is dropped when its receiver is
// gone by then.
#pragma once

#include <QMetaObject>
#include <QObject>

// Show form i and mark its navigation button. Parameters: 0 and a form index; an index outside
// 0 to 5 means that no form is shown. Receivers: the work area, the navigation view and the
// navigation panel, in that order.
inline constexpr int MSG_SWITCH_FORM = 0x0400 + 119;

// Posts MSG_SWITCH_FORM to a receiver with an onSwitchForm(int, int) handler.
template <typename Receiver> void PostSwitchForm(Receiver *receiver, int wParam, int formIndex) {
    QMetaObject::invokeMethod(
        receiver, [receiver, wParam, formIndex] { receiver->onSwitchForm(wParam, formIndex); },
        Qt::QueuedConnection);
}
