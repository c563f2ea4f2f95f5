// One calibration as the window runs it: measure the clock rate against the
// millisecond tick, keep it in ClockRateMHz and show it in Form1's upper read-out.
#pragma once

void CalibrateClock();
