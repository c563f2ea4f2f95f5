// The parts of the Application that are the same on every platform: the one
// instance, which form is the main one, the link from a form to the application,
// the course of Run and of a pass over the pending events, and how a request to end
// the program from outside reaches the main form. Starting the toolkit, the event
// loop and the error box are the platform's.
#include "Application.h"

#include "EventNesting.h"
#include "FloatingPoint.h"

namespace {

Application* theApplication = nullptr;

} // namespace

Application::Registration::Registration(Application* application)
{
    theApplication = application;
}

Application::Registration::~Registration()
{
    theApplication = nullptr;
}

Application* Application::Instance()
{
    return theApplication;
}

void Application::AdoptForm(std::unique_ptr<TForm> form)
{
    // The first form is the main one, and its closing ends the program.
    if (!mainForm_)
        mainForm_ = form.get();
    Attach(*form);
    forms_.push_back(std::move(form));
}

void Application::Attach(TForm& form)
{
    form.BelongTo(*this);
    AttachWindow(form);
}

// The program may have ended during the main form's first showing (from its
// activation handler, or on a termination request); the event loop then never starts.
int Application::Run()
{
    if (mainForm_) {
        ShowMainForm(*mainForm_);
        if (!terminated_)
            RunEventLoop();
    }
    StopTakingEndRequests();
    mainForm_ = nullptr;
    forms_.clear();
    return ExitCode;
}

// The platform's code runs with its own floating-point settings; each pass counts
// towards the bound on nesting (EventNesting.h).
void Application::ProcessMessages()
{
    FpuScope platform(FpuScope::Platform);
    const EventNestingLevel level;
    DispatchPendingEvents(level.TakesInput());
}

void Application::CloseMainForm()
{
    if (mainForm_)
        mainForm_->Close();
    else
        Terminate();
}
