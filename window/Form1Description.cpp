#include "Form1Description.h"

#include "TForm1.h"

namespace {

// Arial is metric-compatible with Liberation Sans, which stands in where it is missing.
constexpr FontDescription ArialBold13{"Arial", "Liberation Sans", 13, true};
constexpr FontDescription ArialBold16{"Arial", "Liberation Sans", 16, true};

const ControlDescription<TForm1> Form1Controls[] = {
    // {name, {left, top, width, height}, font, text, purpose, tab order, tab stop}, member, on click
    {{"Label1", {8, 8, 51, 13}, nullptr, "Quarzik", "", -1, false}, &TForm1::Label1},
    {{"Button1", {8, 80, 97, 25}, &ArialBold13, "CPU ticks", "", 0, true}, &TForm1::Button1,
     &TForm1::Button1Click},
    {{"StaticText1", {8, 120, 209, 25}, &ArialBold16, "", "counter value or process time", 1, false},
     &TForm1::StaticText1},
    {{"Button2", {120, 80, 97, 25}, &ArialBold13, "process time", "", 2, true}, &TForm1::Button2,
     &TForm1::Button2Click},
    {{"StaticText2", {8, 32, 209, 25}, &ArialBold13, "", "clock rate", 3, false}, &TForm1::StaticText2},
    {{"Button3", {232, 32, 57, 25}, nullptr, "reset", "", 4, true}, &TForm1::Button3, &TForm1::Button3Click},
};

} // namespace

const FormDescription<TForm1> Form1Description{
    {"Form1", "Quarzik2", {710, 131, 316, 203}, {"MS Sans Serif", "Liberation Sans", 11, false}, 13},
    Form1Controls,
    &TForm1::FormActivate,
};
