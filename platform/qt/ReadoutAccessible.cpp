/*
 * Answers assistive technology's questions about a read-out from the label itself: no text is
 * stored here, so each answer reflects the text, font and geometry the label has at that moment.
 * The factory wraps a ReadoutLabel in this interface, interface_cast hands out its text side, and
 * offsetAtPoint finds a character by asking characterRect for each position in turn.
 */
#include "ReadoutAccessible.h"

#include "ReadoutLabel.h"

#include <QFontMetrics>

ReadoutAccessible::ReadoutAccessible(QLabel* readout)
    : QAccessibleWidget(readout, QAccessible::StaticText)
{
}

QString ReadoutAccessible::Shown() const
{
    return static_cast<const QLabel*>(widget())->text();
}

QString ReadoutAccessible::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        return widget()->accessibleName();
    case QAccessible::Value:
    case QAccessible::Description:
        return Shown();
    default:
        return QAccessibleWidget::text(kind);
    }
}

void* ReadoutAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The class has two bases, so the cast is what makes the untyped pointer point at the text
    // interface's part of the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ReadoutAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = Shown();
    // A negative or too large end means the end of the text, and the start is then bounded by it:
    // on "12.5", (1, -1) gives "2.5" and (6, 9) gives an empty string.
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = int(shown.size());
    startOffset = qBound(0, startOffset, endOffset);
    return shown.mid(startOffset, endOffset - startOffset);
}

int ReadoutAccessible::characterCount() const
{
    return int(Shown().size());
}

void ReadoutAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QRect ReadoutAccessible::characterRect(int offset) const
{
    const QString shown = Shown();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics(widget()->font());
    const QRect contents = static_cast<const QLabel*>(widget())->contentsRect();
    const int left = contents.left() + metrics.horizontalAdvance(shown.left(offset));
    const QRect local(left, contents.top(), metrics.horizontalAdvance(shown.at(offset)), metrics.height());
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
}

int ReadoutAccessible::offsetAtPoint(const QPoint& point) const
{
    for (int offset = 0; offset < characterCount(); ++offset)
        if (characterRect(offset).contains(point))
            return offset;
    return -1;
}

QString ReadoutAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QAccessibleInterface* ReadoutAccessibleFactory(const QString&, QObject* object)
{
    if (auto* readout = dynamic_cast<ReadoutLabel*>(object))
        return new ReadoutAccessible(readout);
    // Null lets Qt go on to its other factories for this object.
    return nullptr;
}
