/*
 * Reads a control's text back from the Qt widget behind it; the casts are unchecked, so each
 * handle must be that widget type.
 */
#include "ControlText.h"

#include <QLabel>
#include <QPushButton>

std::string CaptionOf(const TLabel& label)
{
    return static_cast<const QLabel*>(label.Handle())->text().toStdString();
}

std::string CaptionOf(const TButton& button)
{
    return static_cast<const QPushButton*>(button.Handle())->text().toStdString();
}

std::string TextOf(const TStaticText& readout)
{
    return static_cast<const QLabel*>(readout.Handle())->text().toStdString();
}
