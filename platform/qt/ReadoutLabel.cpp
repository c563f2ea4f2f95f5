/*
 * Sets up the look of a read-out, replaces its text, and describes it to assistive technology.
 * Replace changes the label first and then announces the old and new text. A client that follows
 * this up gets a ReadoutAccessible from the factory, which keeps no copy of the text but reads the
 * label at each call, so its answers agree with what was announced.
 */
#include "ReadoutLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace {

// What assistive technology is told about a read-out: its purpose as its name, its
// text as its value and through the text interface.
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

} // namespace

ReadoutLabel::ReadoutLabel(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    // Without an explicit indent a framed QLabel shifts its text by half the width of an "x";
    // characterRect counts from the edge of the contents and would be off by that much.
    setIndent(0);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void ReadoutLabel::Replace(const QString& text)
{
    // Taken before setText, since the event needs the text that is about to be lost.
    const QString old = this->text();
    setText(text);
    if (QAccessible::isActive()) {
        // The whole text counts as changed, from position 0: going from "9.5" to "10.5" reports
        // "9.5" replaced by "10.5", not the single digits that differ.
        QAccessibleTextUpdateEvent update(this, 0, old, this->text());
        QAccessible::updateAccessibility(&update);
    }
}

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
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ReadoutAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = Shown();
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
    // A character starts where the text before it ends: for offset 2 in "12.5" that is the left
    // edge plus the width of "12".
    const int left = contents.left() + metrics.horizontalAdvance(shown.left(offset));
    const QRect local(left, contents.top(), metrics.horizontalAdvance(shown.at(offset)), metrics.height());
    // Assistive technology works in screen coordinates, so the corner is mapped from the widget's
    // own; the size stays as it is.
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
}

int ReadoutAccessible::offsetAtPoint(const QPoint& point) const
{
    // The point is in screen coordinates too, so it can be tested against each rectangle directly.
    // A point beside the text, or any point on an empty read-out, gives -1.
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
    // ReadoutLabel declares no Q_OBJECT, so the class name Qt passes is QLabel's; the C++ type is
    // what tells a read-out from a plain label.
    if (auto* readout = dynamic_cast<ReadoutLabel*>(object))
        return new ReadoutAccessible(readout);
    return nullptr;
}
