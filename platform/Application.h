// The application object: starts the platform with the classic look, owns the
// forms, shows the main one and runs the event loop, and reports errors that
// escape the program's handlers. Building a window is TForm's.
//
// One thread: everything here, in window/ and in measure/ runs on the GUI thread,
// the one that made the Application. The program's mutable globals (the
// application, Form1, ClockRateMHz, the decimal separator, the form activated last,
// the depth of nested event passes) belong to it and are never locked; a signal or
// another thread reaches them only by way of the event loop.
//
// Where the rules live: what is the same on every platform is in platform/
// (the focus ring and activation in Form.cpp, the keyboard in FormKeyboard.h, the
// nesting bound in EventNesting.h, the decimal separator, the title, the error
// box's text); platform/qt/ and platform/win32/ only talk to their system.
//
// How a fault becomes a message box, on either platform:
//   1. Every handler runs through TForm::RunHandler, which calls RunHandlerCode
//      (HandlerGuard.h) with the program's floating-point settings in force
//      (FloatingPoint.h).
//   2. A processor fault inside it reaches the platform's fault hook (a signal
//      handler on Linux, a vectored exception handler on Windows). ClassifyFault
//      (ProcessorFault.h) decides: translate it into a ProcessorFault with its
//      message, do a forbidden counter read for the platform's own code, or leave
//      it fatal. Only the program's own code is translated, as only it is built
//      to be unwound from any instruction: a floating-point trap inside a library
//      a handler called (its traps are unmasked there too) stays fatal, as do a
//      memory fault, a jump to unreadable code and any fault outside the handlers.
//      The translated fault is thrown as if from the faulting instruction itself:
//      on Windows through a trampoline whose return address lies inside it.
//   3. RunHandlerCode catches the ProcessorFault, or any other exception (one of a
//      type not derived from std::exception is named by its type), puts the
//      floating-point unit back in order and hands the message back.
//   4. TForm::RunHandler passes the message to ReportHandlerError (ErrorReport.h),
//      and Application::ShowException shows it in a modal box, with the full stop
//      ErrorBoxText (ErrorBoxText.h) adds and the application title as caption;
//      the program goes on.
#pragma once

#include "Form.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How the launcher asked for the first showing.
enum class ShowRequest { Normal, Maximized, MinimizedWithoutActivation };

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();

    // The caption of error boxes and the text of the taskbar entry.
    const std::string& Title() const { return title_; }

    // Creates a form owned by the application; the first one becomes the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        AdoptForm(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form as the launcher asked, runs the event loop until the
    // program ends, destroys the forms; the exit code is always 0.
    int Run();

    // The first showing of a main form: placed by its outer frame and, unless it
    // starts minimised, activated before this returns, so that its activation
    // handler has finished before the event loop handles a single event.
    void ShowMainForm(TForm& form, ShowRequest request);

    // Dispatches every pending event, then returns without waiting. A quit found
    // there only marks the program as ending.
    static void ProcessMessages();

    // Ends the event loop at its next check; a main form's closing calls it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The error box, owned by the application, over whatever window was active.
    void ShowException(std::string_view message);

    struct Native;
    Native& NativePart() const { return *native_; }

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    ShowRequest LaunchShowRequest() const;

    std::unique_ptr<Native> native_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    std::string title_;
    bool terminated_ = false;
};
