/*
 * Turns button clicks and window activation into read-out text; calibration leaves its rate in
 * ClockRateMHz, which the process-time handler reads later.
 */
#include "TForm1.h"

#include "Application.h"
#include "CalibrateClock.h"
#include "ClockRate.h"
#include "CycleCounter.h"
#include "DecimalSeparator.h"
#include "Form1Description.h"
#include "TimedComputation.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(int density)
    : TForm(Form1Description.window, density)
{
    Build(*this, Form1Description);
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
    // The conversion uses the last calibration that succeeded, as a faulting one keeps the old
    // rate.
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
    // Messages already queued need not wait for the calibration.
    Application::ProcessMessages();
    CalibrateClock();
}
