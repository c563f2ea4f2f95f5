// Scroll bars for a form whose client is smaller than its content: shown exactly
// where needed, and moving the controls, which stay anchored to the content's
// top-left corner. Building the form is Form.cpp's, the messages FormProc's.
#pragma once

#include "FormNative.h"

// Shows or hides each bar for the client's present size and keeps the content's
// position within what can be scrolled.
void UpdateScrollBars(TForm::Native& native);

// A WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT) request.
void OnScroll(TForm::Native& native, int bar, WORD request);
