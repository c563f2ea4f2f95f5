// TForm's native side on Qt: a FormWindow with the controls as widgets in it.
#include "Form.h"

#include "FloatingPoint.h"
#include "FormWindow.h"
#include "ReadoutLabel.h"
#include "ToolkitScaling.h"

#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QScreen>

struct TForm::Native {
    FormWindow* window = nullptr; // owned here; a QObject parent would delete it twice
    QRect extent;
    FormScaling scaling{DesignDensity, 0, 0};
};

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A designed font from its description and nothing else. A widget takes each font
// property that its own font leaves unset from its parent's and in the end from the
// application's, which is the desktop theme's font (italic, condensed, spaced out ...).
// So the font starts from the toolkit's defaults, not from the application's font,
// and every property the description leaves open is set to that default, which
// marks it as the font's own.
QFont MakeFont(const FontDescription& description, int height)
{
    QFont font(QStringList{Text(description.family), Text(description.fallback)});
    font.setPixelSize(height);
    font.setWeight(description.bold ? QFont::Bold : QFont::Normal);
    font.setStyle(font.style());
    font.setStyleName(font.styleName());
    font.setStretch(font.stretch());
    font.setStyleHint(font.styleHint(), font.styleStrategy());
    font.setHintingPreference(font.hintingPreference());
    font.setFixedPitch(font.fixedPitch());
    font.setKerning(font.kerning());
    font.setCapitalization(font.capitalization());
    font.setLetterSpacing(font.letterSpacingType(), font.letterSpacing());
    font.setWordSpacing(font.wordSpacing());
    font.setUnderline(font.underline());
    font.setOverline(font.overline());
    font.setStrikeOut(font.strikeOut());
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // Unsetting a feature or an axis the font does not have marks its (empty) set of
    // them as its own.
    font.unsetFeature(QFont::Tag("kern"));
    font.unsetVariableAxis(QFont::Tag("wght"));
#endif
    return font;
}

QRect Rect(const Bounds& bounds)
{
    return {bounds.left, bounds.top, bounds.width, bounds.height};
}

} // namespace

TForm::TForm(const WindowLook& look, int density)
    : look_(look), native_(std::make_unique<Native>())
{
    auto* window = new FormWindow(*this);
    native_->window = window;
    window->setObjectName(Text(look.name));
    window->setWindowTitle(Text(look.caption));

    const QFont windowFont = MakeFont(look.font, ScaledWindowFontHeight(look.font.height, density));
    // In place before the controls are made, so they size themselves in the window's font.
    window->setFont(windowFont);
    const ShownWindowFont shown = {QFontInfo(windowFont).family() == Text(look.font.family),
                                   QFontMetrics(windowFont).height(),
                                   QFontMetrics(MakeFont(look.font, look.font.height)).height()};
    native_->scaling = FormScaling(density, WindowFontLineHeight(shown, look.fontLineHeight), look.fontLineHeight);

    window->resize(look.frame.width, look.frame.height);
    window->move(look.frame.left, look.frame.top);
    QObject::connect(qApp, &QApplication::focusChanged, window, [this] { FocusChanged(); });
}

TForm::~TForm()
{
    ForgetActivation(this);
    // Hiding the window on the way out moves the focus; the controls are gone by then.
    QObject::disconnect(qApp, nullptr, native_->window, nullptr);
    controls_.clear();
    delete native_->window;
}

NativeHandle TForm::Handle() const
{
    return native_->window;
}

void TForm::Close()
{
    native_->window->close();
}

int TForm::ScreenDensity()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? DesktopDensity(screen->logicalDotsPerInch()) : DesignDensity;
}

namespace {

// Places a control made from `look` and gives it its font.
void Place(QWidget* widget, const ControlLook& look, const FormScaling& scaling)
{
    widget->setObjectName(Text(look.name));
    if (!look.purpose.empty())
        widget->setAccessibleName(Text(look.purpose));
    if (look.font)
        widget->setFont(MakeFont(*look.font, scaling.FontHeight(look.font->height)));
    widget->setGeometry(Rect(scaling.Place(look.bounds)));
}

} // namespace

TLabel* TForm::AddLabel(const ControlLook& look)
{
    auto* label = new QLabel(Text(look.text), native_->window->Content());
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    Place(label, look, native_->scaling);
    label->resize(label->sizeHint());
    native_->extent |= label->geometry();
    return Adopt<TLabel>(label, look);
}

TButton* TForm::AddButton(const ControlLook& look, std::function<void()> onClick)
{
    auto* button = new QPushButton(Text(look.text), native_->window->Content());
    button->setFocusPolicy(look.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    if (onClick)
        QObject::connect(button, &QPushButton::clicked, native_->window,
                         [this, onClick = std::move(onClick)] { RunHandler(onClick); });
    Place(button, look, native_->scaling);
    native_->extent |= button->geometry();
    return Adopt<TButton>(button, look);
}

TStaticText* TForm::AddStaticText(const ControlLook& look)
{
    auto* readout = new ReadoutLabel(native_->window->Content());
    readout->setText(Text(look.text));
    Place(readout, look, native_->scaling);
    native_->extent |= readout->geometry();
    return Adopt<TStaticText>(readout, look);
}

void TForm::FinishBuilding(std::function<void()> onActivate)
{
    onActivate_ = std::move(onActivate);
    native_->window->Content()->resize(native_->extent.right() + 1, native_->extent.bottom() + 1);
    OrderFocusRing();
    QWidget* previous = nullptr;
    for (TControl* control : focusRing_) {
        if (previous)
            QWidget::setTabOrder(previous, control->Handle());
        previous = control->Handle();
        control->Handle()->installEventFilter(native_->window);
    }
}

