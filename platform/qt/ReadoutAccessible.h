// What assistive technology is told about a read-out: what it holds as its name
// ("clock rate"), and the text it currently shows through the text interface, so a
// screen reader can say both. Showing the text is TStaticText's job.
#pragma once

#include <QAccessibleWidget>

class QLabel;

class ReadoutAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadoutAccessible(QLabel* readout);

    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString Shown() const;
};

// For QAccessible::installFactory: read-outs get a ReadoutAccessible.
QAccessibleInterface* ReadoutAccessibleFactory(const QString& className, QObject* object);
