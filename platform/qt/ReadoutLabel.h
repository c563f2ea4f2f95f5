// The widget behind a read-out: a label with a thin sunken panel border, its text
// from the top-left corner, never focused by the mouse. What it holds and its text
// are told to assistive technology by ReadoutAccessible.
#pragma once

#include <QLabel>

class ReadoutLabel : public QLabel {
public:
    explicit ReadoutLabel(QWidget* parent = nullptr);

    // Replaces the text and tells assistive technology what changed.
    void Replace(const QString& text);
};
