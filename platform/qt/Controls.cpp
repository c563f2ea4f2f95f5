// The controls' native side on Qt: widgets made by the form (Form.cpp).
#include "Controls.h"

#include "FloatingPoint.h"
#include "ReadoutLabel.h"

#include <QPushButton>

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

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
