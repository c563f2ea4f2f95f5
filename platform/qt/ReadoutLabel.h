// The widget behind a read-out: a label with a thin sunken panel border, its text
// from the top-left, never focused by the mouse. To assistive technology it names
// what it holds ("clock rate") and gives its text through the text interface.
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
