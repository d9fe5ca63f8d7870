// A push button drawn with pictures: the normal picture (also when focused) and the pressed
// picture, which a disabled button shows as well. The button takes the size of its picture.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);
    void setPictures(const QPixmap &normal, const QPixmap &pressed);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap normal_;
    QPixmap pressed_;
};
