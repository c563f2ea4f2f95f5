// The error box's text rule: the message that escaped a handler, with the full stop
// the box adds. Pure text; showing the box is the Application's.
#pragma once

#include <string>
#include <string_view>

// The message with "." appended when its last character sorts after "."
// (letters, digits, ':'), but not after ".", "!", ")", ",", " " or an empty one.
std::string ErrorBoxText(std::string_view message);
