#include "QtWindowSupport.h"
#include "TForm1.h"
#include "ToolkitScaling.h"
#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

struct ControlCase {
    const char* name;
    QRect rect;
    const char* text;
    int pixelSize;
    bool bold;
};

const ControlCase Controls[] = {
    {"Button1", {8, 80, 97, 25}, "CPU ticks", 13, true},
    {"StaticText1", {8, 120, 209, 25}, "", 16, true},
    {"Button2", {120, 80, 97, 25}, "process time", 13, true},
    {"StaticText2", {8, 32, 209, 25}, "", 13, true},
    {"Button3", {232, 32, 57, 25}, "reset", 11, false},
};

void ExpectDesignedControls(const TForm1& form)
{
    for (const ControlCase& c : Controls) {
        const TControl* control = ControlNamed(form, c.name);
        if (!control) {
            ADD_FAILURE() << c.name << " is missing";
            continue;
        }
        const QWidget* widget = WidgetOf(control);
        EXPECT_EQ(widget->geometry(), c.rect) << c.name;
        EXPECT_EQ(widget->font().pixelSize(), c.pixelSize) << c.name;
        EXPECT_EQ(widget->font().bold(), c.bold) << c.name;
        // Arial, or Liberation Sans where it is missing; the window font falls back likewise.
        const QString family = QFontInfo(widget->font()).family();
        EXPECT_TRUE(family == "Arial" || family == "Liberation Sans" || family == "MS Sans Serif")
            << c.name << ": " << family.toStdString();
        if (auto* button = qobject_cast<const QPushButton*>(widget))
            EXPECT_EQ(button->text(), c.text);
        else
            EXPECT_EQ(static_cast<const QLabel*>(widget)->text(), c.text);
    }
}

TEST(Layout, ControlsStandWhereDesignedWithTheirFontsAndTexts)
{
    // At 100 dpi the window font keeps its 11 pixels, and nothing may change.
    for (const int density : {96, 100}) {
        SCOPED_TRACE(density);
        TForm1 form(density);
        ExpectDesignedControls(form);
    }
}

TEST(Layout, HeadingLabelIsSizedToItsTextAndNeverFocused)
{
    TForm1 form(96);
    const QLabel* label = WidgetOf<QLabel>(form.Label1);
    EXPECT_EQ(label->text(), "Quarzik");
    EXPECT_EQ(label->pos(), QPoint(8, 8));
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
}

TEST(Layout, ReadoutsAreSunkenFixedAndTopLeftAligned)
{
    TForm1 form(96);
    for (TStaticText* readout : {form.StaticText1, form.StaticText2}) {
        const auto* label = WidgetOf<QLabel>(readout);
        EXPECT_EQ(label->frameShape(), QFrame::Panel);
        EXPECT_EQ(label->frameShadow(), QFrame::Sunken);
        EXPECT_EQ(label->lineWidth(), 1);
        EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        const QRect before = label->geometry();
        readout->SetText(std::string(80, 'W'));
        EXPECT_EQ(label->geometry(), before);
    }
}

TEST(Layout, WindowCaptionPlaceAndContent)
{
    TForm1 form(96);
    const FormWindow* window = WindowOf(form);
    EXPECT_EQ(window->windowTitle(), "Quarzik2");
    // Offscreen there is no window manager, so the frame is the client area.
    EXPECT_EQ(window->frameGeometry(), QRect(710, 131, 316, 203));
    EXPECT_EQ(window->Content()->size(), QSize(289, 145));
}

TEST(Layout, ControlsStayAnchoredAndScrollBarsAppearWhenTheClientIsSmaller)
{
    TForm1 form(96);
    Form1 = &form;
    FormWindow* window = WindowOf(form);
    const QWidget* reset = WidgetOf(form.Button3);
    window->show();
    window->resize(600, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(reset->geometry(), QRect(232, 32, 57, 25));
    EXPECT_FALSE(window->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(window->verticalScrollBar()->isVisible());

    window->resize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(reset->geometry(), QRect(232, 32, 57, 25));
    EXPECT_TRUE(window->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(window->verticalScrollBar()->isVisible());
    Form1 = nullptr;
}

// With Liberation Sans standing in for the window's face, whose line height at
// the designed 11 pixels is 12 where the designed face has 13.
TEST(Layout, ScalesWithTheDensityNotWithTheFace)
{
    struct Case {
        int density;
        int windowFont;
        QRect button1;
        int button1Font;
    };
    const Case cases[] = {
        {96, 11, {8, 80, 97, 25}, 13},
        {97, 11, {8, 80, 97, 25}, 13},
        {100, 11, {8, 80, 97, 25}, 13},
        {120, 14, {10, 105, 127, 32}, 17}, // the window font's lines: 16 of 12, so 17 of 13
        {192, 22, {17, 166, 201, 52}, 27}, // 25 of 12, so 27 of 13
    };
    for (const Case& c : cases) {
        TForm1 form(c.density);
        const QWidget* button = WidgetOf(form.Button1);
        EXPECT_EQ(WindowOf(form)->font().pixelSize(), c.windowFont) << c.density;
        EXPECT_EQ(button->geometry(), c.button1) << c.density;
        EXPECT_EQ(button->font().pixelSize(), c.button1Font) << c.density;
        EXPECT_EQ(WidgetOf(form.Button3)->font().pixelSize(), c.windowFont) << c.density;
        // The window's own outer size is not scaled.
        EXPECT_EQ(WindowOf(form)->frameGeometry().size(), QSize(316, 203)) << c.density;
    }
}

// The density the desktop states through the toolkit: Xft.dpi as the screen's
// logical density, QT_SCALE_FACTOR on top. One no screen has counts as not given.
TEST(Layout, ADensityNoScreenHasLeavesTheDesign)
{
    struct Case {
        double logicalDpi;    // Xft.dpi
        const char* factor;   // QT_SCALE_FACTOR; nullptr: not set
        int density;
    };
    const Case cases[] = {
        {1, nullptr, 96},        {9999, nullptr, 96}, {1000000, nullptr, 96}, {144, nullptr, 144},
        {96, "0.01", 96},        {96, "1000000", 96}, {96, "inf", 96},        {96, "1.25", 120},
        {120, "1000000", 120}, // the factor alone is not given
    };
    for (const Case& c : cases) {
        if (c.factor)
            qputenv("QT_SCALE_FACTOR", c.factor);
        else
            qunsetenv("QT_SCALE_FACTOR");
        TakeOverToolkitScaling();
        const int density = DesktopDensity(c.logicalDpi);
        EXPECT_EQ(density, c.density) << c.logicalDpi << " dpi, factor " << (c.factor ? c.factor : "none");
        TForm1 form(density);
        EXPECT_GT(WindowOf(form)->font().pixelSize(), 0) << c.logicalDpi << " dpi";
    }
    qunsetenv("QT_SCALE_FACTOR");
    TakeOverToolkitScaling();
}

} // namespace
