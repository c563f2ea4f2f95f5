#include "Form1Description.h"

#include "TForm1.h"

namespace {

// Arial is metric-compatible with Liberation Sans, which stands in where it is missing.
constexpr FontDescription ArialBold13{"Arial", "Liberation Sans", 13, true};
constexpr FontDescription ArialBold16{"Arial", "Liberation Sans", 16, true};

FormHandler Handler(void (TForm1::*handler)())
{
    return static_cast<FormHandler>(handler);
}

const ControlDescription Form1Controls[] = {
    // name, kind, {left, top, width, height}, font, text, purpose, tab order, tab stop, on click
    {"Label1", ControlKind::Label, {8, 8, 51, 13}, nullptr, "Quarzik", "", -1, false, nullptr},
    {"Button1", ControlKind::Button, {8, 80, 97, 25}, &ArialBold13, "CPU ticks", "", 0, true,
     Handler(&TForm1::Button1Click)},
    {"StaticText1", ControlKind::StaticText, {8, 120, 209, 25}, &ArialBold16, "",
     "counter value or process time", 1, false, nullptr},
    {"Button2", ControlKind::Button, {120, 80, 97, 25}, &ArialBold13, "process time", "", 2, true,
     Handler(&TForm1::Button2Click)},
    {"StaticText2", ControlKind::StaticText, {8, 32, 209, 25}, &ArialBold13, "", "clock rate", 3, false,
     nullptr},
    {"Button3", ControlKind::Button, {232, 32, 57, 25}, nullptr, "reset", "", 4, true,
     Handler(&TForm1::Button3Click)},
};

} // namespace

const FormDescription Form1Description{
    "Form1",
    "Quarzik2",
    {710, 131, 316, 203},
    {"MS Sans Serif", "Liberation Sans", 11, false},
    13,
    Form1Controls,
    Handler(&TForm1::FormActivate),
};
