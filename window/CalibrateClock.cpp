#include "CalibrateClock.h"

#include "ClockRate.h"
#include "DecimalSeparator.h"
#include "TForm1.h"
#include "TickCount.h"

void CalibrateClock()
{
    // A faulting counter read leaves before the assignment: the old rate and its
    // text stay as they were.
    ClockRateMHz = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
    Form1->StaticText2->SetText(RateText(ClockRateMHz, DecimalSeparator()));
}
