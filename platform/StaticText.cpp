#include "StaticText.h"

#include "FloatingPoint.h"

TStaticText::TStaticText(QWidget* parent)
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

void TStaticText::SetText(const std::string& text)
{
    ToolkitFpuScope toolkit;
    setText(QString::fromStdString(text));
}
