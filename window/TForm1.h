// Quarzik's one window: the clock-rate read-out with its "reset" button, and the
// "CPU ticks" and "process time" buttons over the lower read-out. Its layout is the
// constant Form1Description; the measurements themselves live in measure/.
#pragma once

#include "Form.h"

class TForm1 : public TForm {
public:
    explicit TForm1(int density = ScreenDensity());

    TButton* Button1 = nullptr;
    TStaticText* StaticText1 = nullptr;
    TButton* Button2 = nullptr;
    TStaticText* StaticText2 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button3 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FormActivate();
};

// The one main window, set when the application creates it.
extern TForm1* Form1;
