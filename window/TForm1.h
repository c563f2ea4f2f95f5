// Quarzik's one window: the clock-rate read-out with its "reset" button, and the
// "CPU ticks" and "process time" buttons over the lower read-out. Its layout is the
// constant Form1Description; the measurements themselves live in measure/.
#pragma once

#include "Form.h"

class QLabel;
class QPushButton;
class TStaticText;

class TForm1 : public TForm {
public:
    TForm1();

    QPushButton* Button1;
    TStaticText* StaticText1;
    QPushButton* Button2;
    TStaticText* StaticText2;
    QLabel* Label1;
    QPushButton* Button3;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FormActivate();
};

// The one main window, set when the application creates it.
extern TForm1* Form1;
