/*
 * Compares the built form with its design in literal numbers: places, fonts, texts, frames and the
 * window's own size. Each test builds a form of its own, and only the scrolling test shows it,
 * because scroll bars count as visible only in a shown window. The last test builds the form from
 * its description at another density and computes the expected values with the scaling functions,
 * since they depend on the font's measured line height.
 */
#include "Form1Description.h"
#include "StaticText.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// What a control should look like before a handler has run; the rectangle is relative to the
// window's content, not to the screen.
struct ControlCase {
    const char* name;
    QRect rect;
    const char* text;
    int pixelSize;
    bool bold;
};

// Button3 uses the window's own font, hence its smaller size without bold; the density test below
// relies on the same link.
const ControlCase Controls[] = {
    {"Button1", {8, 80, 97, 25}, "CPU ticks", 13, true},
    {"StaticText1", {8, 120, 209, 25}, "", 16, true},
    {"Button2", {120, 80, 97, 25}, "process time", 13, true},
    {"StaticText2", {8, 32, 209, 25}, "", 13, true},
    {"Button3", {232, 32, 57, 25}, "reset", 11, false},
};

TEST(Layout, ControlsStandWhereDesignedWithTheirFontsAndTexts)
{
    TForm1 form;
    for (const ControlCase& c : Controls) {
        const auto* widget = form.FindControl<QWidget>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.rect) << c.name;
        EXPECT_EQ(widget->font().pixelSize(), c.pixelSize) << c.name;
        EXPECT_EQ(widget->font().bold(), c.bold) << c.name;
        // Arial, or Liberation Sans where it is missing; the window font falls back likewise.
        const QString family = QFontInfo(widget->font()).family();
        EXPECT_TRUE(family == "Arial" || family == "Liberation Sans" || family == "MS Sans Serif")
            << c.name << ": " << family.toStdString();
        // What is not a button is cast to QLabel unchecked, so a control of a third kind must not
        // be added to the table without a branch here.
        if (auto* button = qobject_cast<const QPushButton*>(widget))
            EXPECT_EQ(button->text(), c.text);
        else
            EXPECT_EQ(static_cast<const QLabel*>(widget)->text(), c.text);
    }
}

// The heading has no designed size, only a position, and so is missing from the table above.
TEST(Layout, HeadingLabelIsSizedToItsTextAndNeverFocused)
{
    TForm1 form;
    EXPECT_EQ(form.Label1->text(), "Quarzik");
    EXPECT_EQ(form.Label1->pos(), QPoint(8, 8));
    EXPECT_EQ(form.Label1->size(), form.Label1->sizeHint());
    EXPECT_EQ(form.Label1->focusPolicy(), Qt::NoFocus);
}

TEST(Layout, ReadoutsAreSunkenFixedAndTopLeftAligned)
{
    TForm1 form;
    for (const TStaticText* readout : {form.StaticText1, form.StaticText2}) {
        EXPECT_EQ(readout->frameShape(), QFrame::Panel);
        EXPECT_EQ(readout->frameShadow(), QFrame::Sunken);
        EXPECT_EQ(readout->lineWidth(), 1);
        EXPECT_EQ(readout->alignment(), Qt::AlignLeft | Qt::AlignTop);
        EXPECT_EQ(readout->textFormat(), Qt::PlainText);
        const QRect before = readout->geometry();
        // Eighty W's are far wider than the 209 pixels of a readout, so one that adapted to its
        // text would grow here.
        const_cast<TStaticText*>(readout)->SetText(std::string(80, 'W'));
        EXPECT_EQ(readout->geometry(), before);
    }
}

TEST(Layout, WindowCaptionPlaceAndContent)
{
    TForm1 form;
    EXPECT_EQ(form.windowTitle(), "Quarzik2");
    // Offscreen there is no window manager, so the frame is the client area.
    EXPECT_EQ(form.frameGeometry(), QRect(710, 131, 316, 203));
    // The content reaches just as far as the controls do: Button3 ends at 232 + 57 = 289,
    // StaticText1 at 120 + 25 = 145.
    EXPECT_EQ(form.widget()->size(), QSize(289, 145));
}

TEST(Layout, ControlsStayAnchoredAndScrollBarsAppearWhenTheClientIsSmaller)
{
    TForm1 form;
    Form1 = &form;
    form.show();
    // Larger than the 289 by 145 content in both directions, so neither bar is needed; 200 by 100
    // below is smaller in both, so both are. The events must be processed after each resize for
    // the layout to settle.
    form.resize(600, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Button3->geometry(), QRect(232, 32, 57, 25));
    EXPECT_FALSE(form.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form.verticalScrollBar()->isVisible());

    form.resize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Button3->geometry(), QRect(232, 32, 57, 25));
    EXPECT_TRUE(form.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form.verticalScrollBar()->isVisible());
    // Cleared before the form goes out of scope, so that the global does not point to a destroyed
    // form.
    Form1 = nullptr;
}

TEST(Layout, ScalesToOtherDensities)
{
    constexpr int density = 192;
    TForm form(Form1Description, density);
    EXPECT_EQ(form.font().pixelSize(), ScaledWindowFontHeight(11, density));
    const int lineHeight = QFontMetrics(form.font()).height();
    // The bounds scale by the measured line height against 13. Were the two equal, the checks
    // below would pass even if nothing had been scaled.
    ASSERT_NE(lineHeight, 13);
    const auto* button = form.FindControl<QPushButton>("Button1");
    const Bounds scaled = ScaleBounds({8, 80, 97, 25}, lineHeight, 13);
    EXPECT_EQ(button->geometry(), QRect(scaled.left, scaled.top, scaled.width, scaled.height));
    EXPECT_EQ(button->font().pixelSize(), ScaledFontHeight(13, density, lineHeight, 13));
    EXPECT_EQ(form.FindControl<QPushButton>("Button3")->font().pixelSize(), form.font().pixelSize());
    // The window's own outer size is not scaled.
    EXPECT_EQ(form.frameGeometry().size(), QSize(316, 203));
}

} // namespace
