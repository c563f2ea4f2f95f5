// The widget behind a read-out: a label with a thin sunken panel border, its text
// from the top-left corner, never focused by the mouse; and what assistive
// technology is told about it: what it holds as its name ("clock rate"), and the
// text it currently shows through the text interface, so a screen reader can say both.
#pragma once

#include <QLabel>

class QAccessibleInterface;

class ReadoutLabel : public QLabel {
public:
    explicit ReadoutLabel(QWidget* parent = nullptr);

    // Replaces the text and tells assistive technology what changed.
    void Replace(const QString& text);
};

// For QAccessible::installFactory: read-outs get their accessible interface.
QAccessibleInterface* ReadoutAccessibleFactory(const QString& className, QObject* object);
