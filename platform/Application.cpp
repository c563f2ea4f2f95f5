// The parts of the Application that are the same on every platform: which form is
// the main one, the link from a form to the application, and how a request to end
// the program from outside reaches the main form. Starting the toolkit, the event
// loop and the error box are the platform's.
#include "Application.h"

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

void Application::CloseMainForm()
{
    if (mainForm_)
        mainForm_->Close();
    else
        Terminate();
}
