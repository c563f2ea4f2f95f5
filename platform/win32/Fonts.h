// The fonts of a form on Windows: the designed face when it is installed, else its
// fallback, and the measures the layout needs. Which font goes where is the form's.
#pragma once

#include "FormDescription.h"

#include <windows.h>

#include <string>

bool DesignedFaceInstalled(const FontDescription& description);

// `height` is the character height in pixels. The caller deletes the font.
HFONT MakeFont(const FontDescription& description, int height, BYTE characterSet);

int LineHeight(HFONT font);

// The size of `text` drawn in `font`; an empty text is one line high.
SIZE TextSize(HFONT font, const std::wstring& text);
