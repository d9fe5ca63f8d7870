// What the keyboard tests of every module share: the real message boxes of Qt's toolkit answered
// by a key, the walk of Tab through a window, the reading order of its controls, and whether a
// control shows its focus frame.
#pragma once

#include "ScriptedToolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>

// Whether the control that has the focus shows it: it looks different than without the focus.
// (Qt's style draws the focus frame of most controls only once the window saw the focus move by
// the keyboard.)
inline bool ShowsFocusFrame(QWidget *control) {
    if (!control || !control->hasFocus())
        return false;
    const QImage focused = control->grab().toImage();
    control->clearFocus();
    const QImage plain = control->grab().toImage();
    control->setFocus(Qt::OtherFocusReason);
    return focused != plain;
}

// A name for a control in failure messages: its object name, else its text, else its class.
inline QString ControlName(const QWidget *control) {
    if (!control)
        return QStringLiteral("<none>");
    if (!control->objectName().isEmpty() && !control->objectName().startsWith(u"qt_"))
        return control->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return QString::fromLatin1(control->metaObject()->className());
}

inline QStringList ControlNames(const QList<QWidget *> &controls) {
    QStringList names;
    for (const QWidget *control : controls)
        names.append(ControlName(control));
    return names;
}

// The controls of a window that Tab stops at, in reading order: top to bottom, and left to right
// among controls on one line (controls whose vertical extents overlap by at least half of the
// lower one's height share a line). Of an exclusive group of radio buttons only the checked one
// is a stop, as Tab passes over the others.
inline QList<QWidget *> ReadingOrder(QWidget *window) {
    QList<QWidget *> stops;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(window) ||
            w->focusProxy() || w->window() != window)
            continue;
        if (const auto *radio = qobject_cast<QRadioButton *>(w);
            radio && radio->autoExclusive() && !radio->isChecked())
            continue;
        stops.append(w);
    }
    const auto top = [window](QWidget *w) { return w->mapTo(window, QPoint(0, 0)); };
    std::sort(stops.begin(), stops.end(),
              [&](QWidget *a, QWidget *b) { return top(a).y() < top(b).y(); });
    // Lines: a control joins the line of the one before when they overlap enough.
    QList<QList<QWidget *>> lines;
    for (QWidget *w : std::as_const(stops)) {
        if (!lines.isEmpty()) {
            QWidget *previous = lines.last().constFirst();
            const int overlap =
                std::min(top(previous).y() + previous->height(), top(w).y() + w->height()) -
                std::max(top(previous).y(), top(w).y());
            if (overlap * 2 >= std::min(previous->height(), w->height())) {
                lines.last().append(w);
                continue;
            }
        }
        lines.append({w});
    }
    QList<QWidget *> ordered;
    for (QList<QWidget *> &line : lines) {
        std::sort(line.begin(), line.end(),
                  [&](QWidget *a, QWidget *b) { return top(a).x() < top(b).x(); });
        ordered.append(line);
    }
    return ordered;
}

// Shows a window and makes it the active one, as a clerk's window is.
inline bool ShowActive(QWidget *window) {
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// The controls that Tab (or Shift+Tab) visits, starting from `from`, until the focus comes back
// to it or `most` keys were pressed. Each key goes to the control that has the focus.
inline QList<QWidget *> TabWalk(QWidget *from, bool backwards = false, int most = 80) {
    QList<QWidget *> visited;
    from->setFocus(Qt::OtherFocusReason);
    visited.append(QApplication::focusWidget());
    for (int i = 0; i < most; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        if (QApplication::focusWidget() == visited.constFirst())
            break;
        visited.append(QApplication::focusWidget());
    }
    return visited;
}

// Checks that Tab walks the window's controls in reading order from the first one and comes back
// to it, and Shift+Tab the other way round.
inline void ExpectTabInReadingOrder(QWidget *window) {
    const QList<QWidget *> order = ReadingOrder(window);
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(ControlNames(TabWalk(order.constFirst())), ControlNames(order));
    QList<QWidget *> reversed = order.mid(1);
    std::reverse(reversed.begin(), reversed.end());
    reversed.prepend(order.constFirst());
    EXPECT_EQ(ControlNames(TabWalk(order.constFirst(), true)), ControlNames(reversed));
}

// Message boxes shown by Qt's own toolkit, the real boxes a clerk sees, each answered by a key
// the test queued beforehand; file dialogs and modal runs are scripted as by ScriptedToolkit.
class RealMessageBoxes : public ScriptedToolkit {
public:
    // What the clerk does in a box: press Enter, Escape or a key, or click its close box.
    enum class Key { Enter, Escape, Y, CloseBox };
    struct Shown {
        QString text;
        QString title;
        QString focused;  // the button that has the focus when the box opens
        QString enterKey; // the box's default button, which Enter presses
        MessageResult result;
    };

    RealMessageBoxes() {
        Toolkit::install(nullptr);
        qt_ = &Toolkit::current();
        Toolkit::install(this);
    }
    ~RealMessageBoxes() override {
        if (!keys_.empty())
            ADD_FAILURE() << keys_.size() << " key(s) for message boxes were never used";
    }

    void press(Key key) { keys_.push_back(key); }
    const QList<Shown> &shown() const { return shown_; }

    MessageResult messageWithDefault(QWidget *owner, const QString &text, const Caption &caption,
                                     MessageButtons buttons, MessageResult enterButton) override {
        Key key = Key::Escape;
        if (keys_.empty())
            ADD_FAILURE() << "no key for the message box \"" << text.toStdString() << '"';
        else {
            key = keys_.front();
            keys_.pop_front();
        }
        Shown seen{text, {}, {}, {}, MessageResult::Ok};
        bool found = false;
        auto *poll = new QTimer(qApp);
        int polls = 0;
        QObject::connect(poll, &QTimer::timeout, [poll, key, &seen, &found, &polls] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The keys go to the box once it has the focus, never to the window below it.
            if (!box || !box->isVisible() || !QApplication::focusWidget() ||
                QApplication::focusWidget()->window() != box) {
                // A box that never becomes the active one is closed after two seconds, so that
                // the test fails instead of waiting for ever.
                if (++polls > 400) {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        if (qobject_cast<QMessageBox *>(w) && w->isVisible())
                            w->close();
                    }
                }
                return;
            }
            poll->stop();
            found = true;
            seen.title = box->windowTitle();
            QWidget *focus = QApplication::focusWidget();
            seen.focused = ControlName(focus);
            seen.enterKey = ControlName(box->defaultButton());
            switch (key) {
            case Key::Enter:
                QTest::keyClick(focus, Qt::Key_Return);
                break;
            case Key::Escape:
                QTest::keyClick(focus, Qt::Key_Escape);
                break;
            case Key::Y:
                QTest::keyClick(focus, Qt::Key_Y);
                break;
            case Key::CloseBox:
                box->close();
                break;
            }
        });
        poll->start(5);
        seen.result = qt_->messageWithDefault(owner, text, caption, buttons, enterButton);
        delete poll;
        if (!found)
            ADD_FAILURE() << "the message box \"" << text.toStdString() << "\" was never seen";
        shown_.append(seen);
        return seen.result;
    }

private:
    Toolkit *qt_ = nullptr;
    std::deque<Key> keys_;
    QList<Shown> shown_;
};

// The one question `boxes` showed began with `question`, had 否 as its default and focused
// button, and Enter answered it 否.
inline void ExpectOneQuestionAnsweredNo(const RealMessageBoxes &boxes, const QString &question) {
    ASSERT_EQ(boxes.shown().size(), 1);
    const RealMessageBoxes::Shown &shown = boxes.shown().constFirst();
    EXPECT_TRUE(shown.text.startsWith(question)) << shown.text.toStdString();
    EXPECT_EQ(shown.enterKey, QStringLiteral("&No"));
    EXPECT_EQ(shown.focused, QStringLiteral("&No"));
    EXPECT_EQ(shown.result, MessageResult::No);
}
