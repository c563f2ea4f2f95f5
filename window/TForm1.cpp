#include "TForm1.h"

#include "Application.h"
#include "CalibrateClock.h"
#include "ClockRate.h"
#include "CycleCounter.h"
#include "DecimalSeparator.h"
#include "Form1Description.h"
#include "StaticText.h"
#include "TimedComputation.h"

#include <QLabel>
#include <QPushButton>

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm(Form1Description)
    , Button1(FindControl<QPushButton>("Button1"))
    , StaticText1(FindControl<TStaticText>("StaticText1"))
    , Button2(FindControl<QPushButton>("Button2"))
    , StaticText2(FindControl<TStaticText>("StaticText2"))
    , Label1(FindControl<QLabel>("Label1"))
    , Button3(FindControl<QPushButton>("Button3"))
{
}

void TForm1::Button1Click()
{
    CycleCount now;
    ReadCycleCounter(now);
    std::string hex;
    CyclesToHex(now, hex);
    StaticText1->SetText(hex);
}

void TForm1::Button2Click()
{
    const double cycles = FixedComputationCycles();
    StaticText1->SetText(ProcessTimeText(cycles, ClockRateMHz, DecimalSeparator()));
}

void TForm1::Button3Click()
{
    Application::ProcessMessages();
    CalibrateClock();
}

void TForm1::FormActivate()
{
    Application::ProcessMessages();
    CalibrateClock();
}
