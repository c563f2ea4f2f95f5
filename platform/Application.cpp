// The parts of the Application that are the same on every platform: which form is
// the main one. Starting the toolkit, the event loop and the error box are the
// platform's.
#include "Application.h"

void Application::AdoptForm(std::unique_ptr<TForm> form)
{
    // The first form is the main one, and its closing ends the program.
    if (!mainForm_) {
        mainForm_ = form.get();
        mainForm_->MakeMainForm([this] { Terminate(); });
    }
    forms_.push_back(std::move(form));
}
