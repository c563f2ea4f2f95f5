// How an error that escaped a handler reaches the user: a form hands the message
// to the Application, which shows it in its error box; the form needs to know no
// more. The box's text rule is ErrorBoxText.h's.
#pragma once

#include <string_view>

// Shows the message in the application's error box; the program goes on afterwards.
void ReportHandlerError(std::string_view message);
