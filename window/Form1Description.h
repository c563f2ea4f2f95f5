// The layout of Quarzik's window and the wiring of its handlers, as constant data.
#pragma once

#include "FormDescription.h"

class TForm1;

extern const FormDescription<TForm1> Form1Description;
