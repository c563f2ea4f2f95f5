// How an error that escaped a handler reaches the user: its message in the error
// box, with the full stop the box's text rule adds. The box itself is the
// Application's; a form only hands the message on, and needs to know no more.
#pragma once

#include <string>
#include <string_view>

// The message with "." appended when its last character sorts after "."
// (letters, digits, ':'), but not after ".", "!", ")", ",", " " or an empty one.
std::string ErrorBoxText(std::string_view message);

// Shows the message in the application's error box; the program goes on afterwards.
void ReportHandlerError(std::string_view message);
