// A window and its controls as constant data: each control's kind, place, font,
// text, place in the tab order and the handler its click runs. TForm builds the
// window from it; nothing here is code.
#pragma once

#include "Scaling.h"

#include <span>
#include <string_view>

class TForm;
using FormHandler = void (TForm::*)();

enum class ControlKind { Label, Button, StaticText };

struct FontDescription {
    std::string_view family;
    std::string_view fallback; // where `family` is not installed
    int height;                // character height in pixels at 96 pixels per inch
    bool bold;
};

struct ControlDescription {
    std::string_view name;
    ControlKind kind;
    Bounds bounds;               // client coordinates at 96 pixels per inch
    const FontDescription* font; // nullptr: the window's font
    std::string_view text;
    std::string_view purpose;    // what a read-out holds, told to assistive technology
    int tabOrder;                // -1: never focused (the label)
    bool tabStop;
    FormHandler onClick;         // nullptr: none
};

struct FormDescription {
    std::string_view name;
    std::string_view caption;
    Bounds frame; // the outer frame, title bar and borders included, in screen coordinates
    FontDescription font;
    int fontLineHeight; // the window font's line height at 96 pixels per inch
    std::span<const ControlDescription> controls;
    FormHandler onActivate;
};
