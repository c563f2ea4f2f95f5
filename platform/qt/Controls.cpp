// The controls' native side on Qt: widgets made by the form (Form.cpp).
#include "Controls.h"

#include "FloatingPoint.h"
#include "ReadoutLabel.h"

#include <QPushButton>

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

void TButton::Click()
{
    FpuScope platform(FpuScope::Platform);
    static_cast<QPushButton*>(Handle())->click();
}

bool TButton::IsDefault() const
{
    return static_cast<const QPushButton*>(Handle())->isDefault();
}

void TButton::SetDefault(bool isDefault)
{
    static_cast<QPushButton*>(Handle())->setDefault(isDefault);
}

void TStaticText::SetText(const std::string& text)
{
    FpuScope platform(FpuScope::Platform);
    static_cast<ReadoutLabel*>(Handle())->Replace(QString::fromStdString(text));
}
