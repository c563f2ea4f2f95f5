#include "Controls.h"

#include "FloatingPoint.h"
#include "ReadoutLabel.h"

#include <QAccessible>
#include <QPushButton>

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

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

bool TControl::Focused() const
{
    // The window's focus widget, whether or not the window is the active one.
    return handle_ && handle_->window()->focusWidget() == handle_;
}

void TControl::SetFocus()
{
    FpuScope platform(FpuScope::Platform);
    handle_->setFocus(Qt::OtherFocusReason);
}

std::string TLabel::Caption() const
{
    return Utf8(static_cast<const QLabel*>(Handle())->text());
}

std::string TButton::Caption() const
{
    return Utf8(static_cast<const QPushButton*>(Handle())->text());
}

void TButton::Click()
{
    FpuScope platform(FpuScope::Platform);
    static_cast<QPushButton*>(Handle())->click();
}

bool TButton::IsDefault() const
{
    return static_cast<const QPushButton*>(Handle())->isDefault();
}

std::string TStaticText::Text() const
{
    return Utf8(static_cast<const QLabel*>(Handle())->text());
}

void TStaticText::SetText(const std::string& text)
{
    FpuScope platform(FpuScope::Platform);
    static_cast<ReadoutLabel*>(Handle())->Replace(QString::fromStdString(text));
}
