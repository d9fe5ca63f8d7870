// A push button drawn with pictures: the normal picture (also when focused) and the pressed
// picture, which a disabled button shows as well. The button takes the size of its picture; the
// pictures are drawn for the device pixel ratio of the button's screen.
#pragma once

#include "Pictures.h"

#include <QAbstractButton>

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);
    void setPictures(ScreenPicture::Draw normal, ScreenPicture::Draw pressed);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    mutable ScreenPicture normal_;
    ScreenPicture pressed_;
};
