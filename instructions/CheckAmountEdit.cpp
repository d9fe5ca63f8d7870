#include "CheckAmountEdit.h"

#include "AmountRules.h"
#include "Toolkit.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

enum class Shape { Empty, LonePoint, LeadingPoint, NotANumber, Number };

// An amount is typed as digits with at most one point, and never begins with the point. The whole
// text is examined, not only the character typed last: a letter or a second point pasted or
// inserted in the middle would otherwise be accepted here and cut away silently later, so that
// the stored amount would differ from what the field shows.
Shape shapeOf(const QString &text) {
    if (text.isEmpty())
        return Shape::Empty;
    if (text == u"."_s)
        return Shape::LonePoint;
    int points = 0;
    for (const QChar c : text) {
        if (c == u'.')
            ++points;
        else if (c < u'0' || c > u'9')
            return Shape::NotANumber;
    }
    if (points > 1)
        return Shape::NotANumber;
    return text.front() == u'.' ? Shape::LeadingPoint : Shape::Number;
}

} // namespace

CheckAmountEdit::CheckAmountEdit(QLineEdit *field, QLabel *wordsLabel)
    : QObject(field), field_(field), label_(wordsLabel) {
    connect(field_, &QLineEdit::textChanged, this,
            [this] { RunGuarded(field_->window(), [this] { check(); }); });
}

void CheckAmountEdit::clear() {
    remembered_.clear();
    field_->clear();
    label_->clear();
}

void CheckAmountEdit::check() {
    const QString text = field_->text();
    switch (shapeOf(text)) {
    case Shape::Empty:
    case Shape::Number:
        accept(text);
        return;
    case Shape::LonePoint:
        ShowMessage(field_->window(), u"金额第一位不能为\".\""_s, Caption::empty());
        remembered_.clear();
        field_->clear();
        return;
    case Shape::LeadingPoint:
        ShowMessage(field_->window(), u"金额第一位不能为\".\""_s, Caption::empty());
        break;
    case Shape::NotANumber:
        ShowMessage(field_->window(), u"金额只能是数字"_s, Caption::empty());
        break;
    }
    // Going back to the remembered text is itself a change of the field, and is accepted again.
    field_->setText(remembered_);
}

void CheckAmountEdit::accept(const QString &text) {
    remembered_ = text;
    // An emptied field empties the label too: no words may stand beside an empty field.
    label_->setText(text.isEmpty() ? QString() : AmountInWords(text));
    // Repaint the whole area under the label, so that no longer words stay visible behind it.
    if (QWidget *area = label_->parentWidget())
        area->update(label_->geometry());
    label_->update();
}
