/*
 * Shows plain text in a sunken label and announces each replacement to accessibility clients.
 */
#include "StaticText.h"

#include "FloatingPoint.h"

#include <QAccessible>

TStaticText::TStaticText(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps Qt from detecting markup in the text and rendering it as rich text.
    setTextFormat(Qt::PlainText);
    setIndent(0);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void TStaticText::SetText(const std::string& text)
{
    ToolkitFpuScope toolkit;
    // Read before setText replaces it, since the update event carries both texts.
    const QString old = this->text();
    setText(QString::fromStdString(text));
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, 0, old, this->text());
        QAccessible::updateAccessibility(&update);
    }
}
