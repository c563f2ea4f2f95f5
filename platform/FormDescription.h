// A window and its controls as constant data: where each control stands, how it
// looks, which member of the form class holds it and which handler its click runs.
// The kind of each control follows from the type of that member, so a description
// cannot bind a button to a read-out. TForm builds the window from it.
//
// A description must have static storage (a constant at namespace scope): the form
// and each control keep references to their looks for as long as they live, and
// the texts are string_views into it.
#pragma once

#include "Scaling.h"

#include <span>
#include <string_view>
#include <variant>

class TLabel;
class TButton;
class TStaticText;

struct FontDescription {
    std::string_view family;
    std::string_view fallback; // where `family` is not installed
    int height;                // character height in pixels at 96 pixels per inch
    bool bold;
};

// How one control looks and where it stands.
struct ControlLook {
    std::string_view name;
    Bounds bounds;               // client coordinates at 96 pixels per inch
    const FontDescription* font; // nullptr: the window's font
    std::string_view text;
    std::string_view purpose;    // what a read-out holds, told to assistive technology
    int tabOrder;                // -1: never focused (the label)
    bool tabStop;
};

// How the window itself looks and where it opens.
struct WindowLook {
    std::string_view name;
    std::string_view caption;
    Bounds frame; // the outer frame, title bar and borders included, in screen coordinates
    FontDescription font;
    int fontLineHeight; // the window font's line height at 96 pixels per inch
};

template <class Form>
using FormHandler = void (Form::*)();

template <class Form>
using ControlMember = std::variant<TLabel* Form::*, TButton* Form::*, TStaticText* Form::*>;

template <class Form>
struct ControlDescription {
    ControlLook look;
    ControlMember<Form> member;
    FormHandler<Form> onClick = nullptr;
};

template <class Form>
struct FormDescription {
    WindowLook window;
    std::span<const ControlDescription<Form>> controls;
    FormHandler<Form> onActivate = nullptr;
};
