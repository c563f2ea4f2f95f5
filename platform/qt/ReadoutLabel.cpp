#include "ReadoutLabel.h"

#include <QAccessible>

ReadoutLabel::ReadoutLabel(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setIndent(0);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void ReadoutLabel::Replace(const QString& text)
{
    const QString old = this->text();
    setText(text);
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, 0, old, this->text());
        QAccessible::updateAccessibility(&update);
    }
}
