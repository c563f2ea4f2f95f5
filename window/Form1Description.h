// The layout of Quarzik's window, as constant data.
#pragma once

#include "FormDescription.h"

extern const FormDescription Form1Description;
