/*
 * Paints a button from two caller-supplied pictures, choosing by state and asking for the screen's
 * pixel ratio at each paint.
 */
#include "PictureButton.h"

#include <QPainter>

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setPictures(ScreenPicture::Draw normal, ScreenPicture::Draw pressed) {
    normal_ = ScreenPicture(std::move(normal));
    pressed_ = ScreenPicture(std::move(pressed));
    resize(sizeHint());
    update();
}

QSize PictureButton::sizeHint() const {
    const QSize size = normal_.size();
    // Without pictures the size is empty, and this fixed size keeps the button from collapsing.
    return size.isEmpty() ? QSize(68, 74) : size;
}

void PictureButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const bool showPressed = isDown() || !isEnabled();
    painter.drawPixmap(0, 0, (showPressed ? pressed_ : normal_).at(devicePixelRatioF()));
}
