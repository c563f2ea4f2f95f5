/*
 * Sends toolkit key and mouse events to the program's form and checks where the focus lands, which
 * button is the default and which clicks result. Keys go to whichever widget has the focus, so
 * each test depends on the focus the step before it left; a new form starts on Button1. Clicks are
 * seen through signal spies or through the text the handlers leave in the readout.
 */
#include "ControlText.h"
#include "QtWindowSupport.h"
#include "WindowTestSupport.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Keyboard = ShownForm;

// Gives null for a name the form does not have.
QWidget* Control(TForm1& form, std::string_view name)
{
    const TControl* control = ControlNamed(form, name);
    return control ? WidgetOf(control) : nullptr;
}

QWidget* Focused(TForm1& form)
{
    return WindowOf(form)->focusWidget();
}

// The key goes to the focused widget and not to the window, so some control must hold the focus
// before the call.
void Press(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(Focused(form), key, modifiers);
}

// Where the focus goes is the shared rule (FormKeyboardTest.cpp); here each of the
// toolkit's keys must reach it as the form key it is.
TEST_F(Keyboard, EachToolkitKeyReachesTheFormsRule)
{
    struct Case {
        const char* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* to;
    };
    // Tab and the arrows take different paths: from Button1, Tab goes straight to Button2, while
    // Right stops at the readout StaticText1. Going back from Button1 leads to Button3 either way.
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    const Case cases[] = {
        {"Button1", Qt::Key_Tab, Qt::NoModifier, "Button2"},
        {"Button1", Qt::Key_Backtab, Qt::ShiftModifier, "Button3"},
        {"Button1", Qt::Key_Right, Qt::NoModifier, "StaticText1"},
        {"StaticText1", Qt::Key_Down, Qt::NoModifier, "Button2"},
        {"Button1", Qt::Key_Left, Qt::NoModifier, "Button3"},
        {"StaticText1", Qt::Key_Up, Qt::NoModifier, "Button1"},
    };
    for (const Case& c : cases) {
        Control(*form, c.from)->setFocus();
        Press(*form, c.key, c.modifiers);
        const QWidget* focused = Focused(*form);
        EXPECT_EQ(focused ? focused->objectName().toStdString() : "(none)", c.to) << c.from << " key " << c.key;
    }
}

TEST_F(Keyboard, TheFocusedButtonIsTheDefaultAndEnterClicksIt)
{
    ASSERT_EQ(form->FocusedControl(), form->Button1);
    Press(*form, Qt::Key_Return);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(QString::fromStdString(TextOf(*form->StaticText1))).hasMatch())
        << TextOf(*form->StaticText1);

    // The default follows the focus, so the Enter below must click Button2, whose result ends in a
    // unit where Button1 left 16 hex digits.
    Press(*form, Qt::Key_Tab);
    EXPECT_TRUE(form->Button2->IsDefault());
    EXPECT_FALSE(form->Button1->IsDefault());
    Press(*form, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(TextOf(*form->StaticText1).ends_with(" microsecs")) << TextOf(*form->StaticText1);
}

TEST_F(Keyboard, WithAReadoutFocusedNoButtonIsDefaultAndEnterAndEscDoNothing)
{
    QSignalSpy clicks1(ButtonOf(form->Button1), &QPushButton::clicked);
    QSignalSpy clicks2(ButtonOf(form->Button2), &QPushButton::clicked);
    QSignalSpy clicks3(ButtonOf(form->Button3), &QPushButton::clicked);
    Press(*form, Qt::Key_Right);
    ASSERT_EQ(form->FocusedControl(), form->StaticText1);
    for (const TButton* button : {form->Button1, form->Button2, form->Button3})
        EXPECT_FALSE(button->IsDefault());

    Press(*form, Qt::Key_Return);
    Press(*form, Qt::Key_Escape);
    // Esc is tried from a button too, where it must neither click the button nor close the window.
    form->Button1->SetFocus();
    Press(*form, Qt::Key_Escape);

    EXPECT_EQ(clicks1.count() + clicks2.count() + clicks3.count(), 0);
    EXPECT_EQ(TextOf(*form->StaticText1), "");
    EXPECT_TRUE(WindowOf(*form)->isVisible());
}

TEST_F(Keyboard, AltF4ClosesTheWindowWhereNoWindowManagerTakesIt)
{
    for (const char* from : {"Button2", "StaticText1"}) {
        // The round before closed the window, so it is shown again.
        WindowOf(*form)->show();
        Control(*form, from)->setFocus();
        Press(*form, Qt::Key_F4, Qt::AltModifier);
        EXPECT_FALSE(WindowOf(*form)->isVisible()) << from;
    }
}

TEST_F(Keyboard, MousePressFocusesTheButtonAndTheClickFollowsOnRelease)
{
    QPushButton* button2 = ButtonOf(form->Button2);
    QSignalSpy clicks(button2, &QPushButton::clicked);
    QTest::mousePress(button2, Qt::LeftButton);
    EXPECT_EQ(form->FocusedControl(), form->Button2);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseRelease(button2, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(Keyboard, ClickingAReadoutLeavesTheFocusWhereItWas)
{
    // The arrow keys can focus a readout, but the mouse must not.
    QTest::mouseClick(WidgetOf(form->StaticText2), Qt::LeftButton);
    EXPECT_EQ(form->FocusedControl(), form->Button1);
}

} // namespace
