// Painting a form's headings, which have no window of their own: each drawn by the
// form's window in its font and colours, moved with the scrolled content. Measuring
// them is Form.cpp's.
#pragma once

#include "FormNative.h"

// The whole WM_PAINT of the form's window.
void PaintLabels(const TForm::Native& native);
