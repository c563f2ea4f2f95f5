/*
 * Forwards the message to the current Application; without one it is dropped.
 */
#include "ErrorReport.h"

#include "Application.h"

void ReportHandlerError(std::string_view message)
{
    if (Application* application = Application::Instance())
        application->ShowException(message);
}
