#include "PictureButton.h"

#include <QPainter>

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setPictures(const QPixmap &normal, const QPixmap &pressed) {
    normal_ = normal;
    pressed_ = pressed;
    resize(normal_.deviceIndependentSize().toSize());
    update();
}

QSize PictureButton::sizeHint() const {
    return normal_.isNull() ? QSize(68, 74) : normal_.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const bool showPressed = isDown() || !isEnabled();
    painter.drawPixmap(0, 0, showPressed ? pressed_ : normal_);
}
