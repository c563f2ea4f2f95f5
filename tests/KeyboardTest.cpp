/*
 * Sends key and mouse events through Qt to a shown form and checks what a user would notice: the
 * focus, the default button, the clicks and the readouts' texts. Keys go to whichever widget has
 * the focus at that moment, so within a test each step builds on the focus the one before it left.
 * The tests that do not set the focus themselves count on the form starting with Button1 focused.
 */
#include "StaticText.h"
#include "WindowTestSupport.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Keyboard = ShownForm;

// Looked up as a plain QWidget, so that one table can name buttons and readouts alike.
QWidget* Control(TForm1& form, const char* name)
{
    return form.FindControl<QWidget>(name);
}

void Press(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(form.focusWidget(), key, modifiers);
}

TEST_F(Keyboard, TabCyclesTheButtonsAndArrowsCycleEveryNativeControl)
{
    struct Case {
        const char* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* to;
    };
    // The arrows go round five controls: Button1, StaticText1, Button2, StaticText2, Button3, and
    // back to Button1. Tab goes round the three buttons, and from a readout to the nearest button
    // in its direction: StaticText2 with Shift+Tab gives Button2. Qt reports Shift+Tab as a key of
    // its own, Key_Backtab.
    const Case cases[] = {
        {"Button1", Qt::Key_Tab, Qt::NoModifier, "Button2"},
        {"Button2", Qt::Key_Tab, Qt::NoModifier, "Button3"},
        {"Button3", Qt::Key_Tab, Qt::NoModifier, "Button1"},
        {"Button1", Qt::Key_Backtab, Qt::ShiftModifier, "Button3"},
        {"StaticText1", Qt::Key_Tab, Qt::NoModifier, "Button2"},
        {"StaticText2", Qt::Key_Backtab, Qt::ShiftModifier, "Button2"},
        {"Button1", Qt::Key_Right, Qt::NoModifier, "StaticText1"},
        {"StaticText1", Qt::Key_Down, Qt::NoModifier, "Button2"},
        {"Button2", Qt::Key_Right, Qt::NoModifier, "StaticText2"},
        {"StaticText2", Qt::Key_Right, Qt::NoModifier, "Button3"},
        {"Button3", Qt::Key_Down, Qt::NoModifier, "Button1"},
        {"Button1", Qt::Key_Left, Qt::NoModifier, "Button3"},
        {"Button3", Qt::Key_Up, Qt::NoModifier, "StaticText2"},
        {"StaticText1", Qt::Key_Up, Qt::NoModifier, "Button1"},
    };
    for (const Case& c : cases) {
        Control(*form, c.from)->setFocus();
        Press(*form, c.key, c.modifiers);
        // Stops the test here, since the next line dereferences the focused widget.
        ASSERT_NE(form->focusWidget(), nullptr);
        EXPECT_EQ(form->focusWidget()->objectName().toStdString(), c.to) << c.from << " key " << c.key;
    }
}

TEST_F(Keyboard, TheFocusedButtonIsTheDefaultAndEnterClicksIt)
{
    ASSERT_EQ(form->focusWidget(), form->Button1);
    Press(*form, Qt::Key_Return);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(form->StaticText1->text()).hasMatch())
        << form->StaticText1->text().toStdString();

    Press(*form, Qt::Key_Tab);
    EXPECT_TRUE(form->Button2->isDefault());
    EXPECT_FALSE(form->Button1->isDefault());
    // The keypad's Enter is a different key to Qt than Return, so both are tried. Both buttons
    // write to StaticText1, and a text ending in " microsecs" cannot match the 16 hex digits
    // above, so it proves that Button2's handler ran.
    Press(*form, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(form->StaticText1->text().endsWith(" microsecs")) << form->StaticText1->text().toStdString();
}

TEST_F(Keyboard, WithAReadoutFocusedNoButtonIsDefaultAndEnterAndEscDoNothing)
{
    QSignalSpy clicks1(form->Button1, &QPushButton::clicked);
    QSignalSpy clicks2(form->Button2, &QPushButton::clicked);
    QSignalSpy clicks3(form->Button3, &QPushButton::clicked);
    Press(*form, Qt::Key_Right);
    ASSERT_EQ(form->focusWidget(), form->StaticText1);
    for (const QPushButton* button : {form->Button1, form->Button2, form->Button3})
        EXPECT_FALSE(button->isDefault());

    Press(*form, Qt::Key_Return);
    Press(*form, Qt::Key_Escape);
    // Escape is tried again from a button, where the focus could make it act differently than from
    // a readout.
    form->Button1->setFocus();
    Press(*form, Qt::Key_Escape);

    EXPECT_EQ(clicks1.count() + clicks2.count() + clicks3.count(), 0);
    EXPECT_TRUE(form->StaticText1->text().isEmpty());
    // Escape closes an ordinary Qt dialog; this window has to stay open.
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Keyboard, MousePressFocusesTheButtonAndTheClickFollowsOnRelease)
{
    QSignalSpy clicks(form->Button2, &QPushButton::clicked);
    QTest::mousePress(form->Button2, Qt::LeftButton);
    EXPECT_EQ(form->focusWidget(), form->Button2);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseRelease(form->Button2, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(Keyboard, ClickingAReadoutLeavesTheFocusWhereItWas)
{
    // The arrows can focus a readout, but a click on it must not.
    QTest::mouseClick(form->StaticText2, Qt::LeftButton);
    EXPECT_EQ(form->focusWidget(), form->Button1);
}

} // namespace
