#include "Form.h"

#include "Application.h"
#include "HandlerGuard.h"
#include "StaticText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

// The form whose activation handler ran last; a form is activated anew only when
// the focus arrives from another one.
const TForm* lastActivated = nullptr;

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QFont MakeFont(const FontDescription& description, int height)
{
    QFont font;
    font.setFamilies({Text(description.family), Text(description.fallback)});
    font.setPixelSize(height);
    font.setBold(description.bold);
    return font;
}

QRect Rect(const Bounds& bounds)
{
    return {bounds.left, bounds.top, bounds.width, bounds.height};
}

} // namespace

TForm::TForm(const FormDescription& description, int density)
    : description_(description)
{
    setObjectName(Text(description.name));
    setWindowTitle(Text(description.caption));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    viewport()->setBackgroundRole(QPalette::Window);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);

    const bool designDensity = density == DesignDensity;
    const QFont windowFont = MakeFont(
        description.font,
        designDensity ? description.font.height : ScaledWindowFontHeight(description.font.height, density));
    setFont(windowFont);
    const int lineHeight = QFontMetrics(windowFont).height();
    const bool rescale = !designDensity && lineHeight != description.fontLineHeight;

    // In place before the controls are made, so they size themselves in the window's font.
    auto* content = new QWidget;
    content->setBackgroundRole(QPalette::Window);
    content->setAutoFillBackground(true);
    setWidget(content);

    std::vector<std::pair<int, QWidget*>> ordered;
    QRect extent;
    for (const ControlDescription& control : description.controls) {
        QWidget* widget = CreateControl(control, content);
        if (control.font) {
            const int height = rescale ? ScaledFontHeight(control.font->height, density, lineHeight,
                                                          description.fontLineHeight)
                                       : control.font->height;
            widget->setFont(MakeFont(*control.font, height));
        }
        widget->setGeometry(Rect(rescale ? ScaleBounds(control.bounds, lineHeight, description.fontLineHeight)
                                         : control.bounds));
        if (control.kind == ControlKind::Label)
            widget->resize(widget->sizeHint());
        extent |= widget->geometry();
        if (control.tabOrder >= 0)
            ordered.emplace_back(control.tabOrder, widget);
    }
    content->resize(extent.right() + 1, extent.bottom() + 1);

    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, widget] : ordered) {
        if (!focusRing_.empty())
            QWidget::setTabOrder(focusRing_.back(), widget);
        focusRing_.push_back(widget);
        if (widget->focusPolicy() & Qt::TabFocus)
            tabStops_.push_back(widget);
        widget->installEventFilter(this);
    }

    resize(description.frame.width, description.frame.height);
    move(description.frame.left, description.frame.top);

    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateDefaultButton(); });
}

TForm::~TForm()
{
    // Hiding the window on the way out moves the focus; the controls are gone by then.
    disconnect(qApp, nullptr, this, nullptr);
    if (lastActivated == this)
        lastActivated = nullptr;
}

QWidget* TForm::CreateControl(const ControlDescription& control, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(Text(control.text), parent);
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(true);
        widget = label;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(Text(control.text), parent);
        button->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (const FormHandler handler = control.onClick)
            connect(button, &QPushButton::clicked, this, [this, handler] { RunHandler(handler); });
        widget = button;
        break;
    }
    case ControlKind::StaticText: {
        auto* text = new TStaticText(parent);
        text->setText(Text(control.text));
        widget = text;
        break;
    }
    }
    widget->setObjectName(Text(control.name));
    if (!control.purpose.empty())
        widget->setAccessibleName(Text(control.purpose));
    return widget;
}

int TForm::ScreenDensity()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : DesignDensity;
}

void TForm::Activated()
{
    if (lastActivated == this)
        return;
    lastActivated = this;
    if (std::find(focusRing_.begin(), focusRing_.end(), focusWidget()) == focusRing_.end()
        && !tabStops_.empty())
        tabStops_.front()->setFocus(Qt::ActiveWindowFocusReason);
    UpdateDefaultButton();
    RunHandler(description_.onActivate);
}

void TForm::RunHandler(FormHandler handler)
{
    if (!handler)
        return;
    if (const auto error = RunHandlerCode([this, handler] { (this->*handler)(); }))
        Application::Instance()->ShowException(QString::fromStdString(*error));
}

bool TForm::event(QEvent* event)
{
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::WindowActivate)
        Activated();
    return handled;
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QScrollArea::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;

    switch (key->key()) {
    case Qt::Key_Tab:
        MoveFocus(+1, true);
        return true;
    case Qt::Key_Backtab:
        MoveFocus(-1, true);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveFocus(+1, false);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveFocus(-1, false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focused button is the default one; a focused read-out has none.
        if (auto* button = qobject_cast<QPushButton*>(watched))
            button->click();
        return true;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void TForm::MoveFocus(int step, bool tabStopsOnly)
{
    const int count = int(focusRing_.size());
    if (count == 0)
        return;
    const auto current = std::find(focusRing_.begin(), focusRing_.end(), focusWidget());
    int index = current == focusRing_.end() ? (step > 0 ? -1 : 0) : int(current - focusRing_.begin());
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        QWidget* candidate = focusRing_[index];
        if (!tabStopsOnly || std::find(tabStops_.begin(), tabStops_.end(), candidate) != tabStops_.end()) {
            candidate->setFocus(tabStopsOnly ? (step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason)
                                             : Qt::OtherFocusReason);
            return;
        }
    }
}

void TForm::UpdateDefaultButton()
{
    QWidget* focused = focusWidget();
    for (QWidget* widget : focusRing_)
        if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setDefault(button == focused);
}
