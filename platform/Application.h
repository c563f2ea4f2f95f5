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
// box's text, the start-up failure), the way from a fault to a message in
// platform/fault/, the millisecond tick in platform/tick/; platform/linux/,
// platform/qt/ and platform/win32/ only talk to their system, each in a file of
// the shared header's name where it implements one: the system's Application.cpp
// holds its start, event loop and error box (on Windows the application's own
// window too), Form.cpp a form's members, FormWindow.cpp what its window does.
//
// One link between a form and the program: the Application is the form's
// FormOwner (FormOwner.h), set when it adopts the form. Through it alone a form
// learns whether it is the main one, ends the program when that one closes, and
// shows an error; on Windows the Application also makes its own window the form
// window's owner then, which the system keeps. The Application knows its forms;
// no form knows the Application.
//
// How a fault becomes a message box, on either platform:
//   1. Every handler runs through TForm::RunHandler, which calls RunHandlerCode
//      (fault/HandlerCode.h) with the program's floating-point settings in force
//      (fault/FloatingPoint.h).
//   2. A processor fault inside it reaches the platform's fault hook (a signal
//      handler on Linux, a vectored exception handler on Windows: ProcessorFault.cpp
//      in each). ClassifyFault (fault/ProcessorFault.h) decides: translate it into
//      a ProcessorFault with its message, do a forbidden counter read for the code
//      that made it, or leave it fatal. Only a fault of the program's own code
//      while a handler runs is translated, as only that code is built to be
//      unwound from any instruction (the linker sets it apart from the run-times,
//      cmake/OwnCode.ld). A forbidden counter read anywhere else is done for it
//      on Linux and the code goes on: the platform's clock reads, and the
//      program's own outside the handlers (Windows cannot allow the read for a
//      moment and leaves it fatal). Everything else stays fatal: a floating-point
//      trap inside a library a handler called (its traps are unmasked there too),
//      an x87 exception raised or reported outside the program's code, a memory
//      fault, a jump to unreadable code, and any other fault outside the
//      handlers. The translated fault is thrown as if from the faulting
//      instruction itself: on Windows through a trampoline whose return address
//      lies inside it.
//   3. RunHandlerCode catches the ProcessorFault, or any other exception (one of a
//      type not derived from std::exception is named by its type), puts the
//      floating-point unit back in order and hands the message back.
//   4. TForm::RunHandler passes the message to its owner's ShowException, which
//      shows it in a modal box, with the full stop ErrorBoxText (ErrorBoxText.h)
//      adds and the application title as caption; the program goes on.
#pragma once

#include "Form.h"
#include "FormOwner.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Application final : public FormOwner {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application while one exists, otherwise null: for code the system calls
    // with none at hand (the Windows application window's procedure).
    static Application* Instance();

    // Creates a form owned by the application; the first one becomes the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        AdoptForm(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }
    bool IsMainForm(const TForm& form) const override { return &form == mainForm_; }

    // The exit code of every end the program makes itself.
    static constexpr int ExitCode = 0;

    // Shows the main form as the launcher asked, runs the event loop until the
    // program ends, destroys the forms; returns ExitCode.
    int Run();

    // Dispatches every pending event, then returns without waiting. A quit found
    // there only marks the program as ending.
    static void ProcessMessages();

    // Ends the event loop at its next check; a main form's closing calls it.
    void Terminate() override;

    // A request to end the program from outside its forms (a termination signal,
    // the taskbar entry's close): the main form is closed as the user would close it,
    // which ends the program; without one the program ends at once.
    void CloseMainForm();

    // The error box, owned by the application, over whatever window was active.
    void ShowException(std::string_view message) override;

    struct Native;
    Native& NativePart() const { return *native_; }

private:
    // The tests' view of what is kept private here (tests/ApplicationTestAccess.h).
    friend class ApplicationTestAccess;

    void AdoptForm(std::unique_ptr<TForm> form);
    // Links the form to this application without owning it: its errors are shown in
    // the application's box, and on Windows its window belongs to the application's.
    void Attach(TForm& form);
    // The platform's part of Attach.
    void AttachWindow(TForm& form);

    // The first showing of a main form: placed by its outer frame and, unless the
    // launcher asked for it minimised (Windows), activated before this returns, so
    // that its activation handler has finished before the event loop handles a
    // single event.
    void ShowMainForm(TForm& form);
    // The platform's event loop, until the program ends.
    void RunEventLoop();
    // The platform's part once the event loop has ended, or never started: no one
    // takes a request to end from outside now, and the forms' and the platform's
    // teardown follow, which may hang; such a request then ends the process at once.
    void StopTakingEndRequests();
    // The platform's part of ProcessMessages: every pending event, or every one but
    // input (keys, mouse), which then waits in the queue.
    static void DispatchPendingEvents(bool withInput);

    // Makes this application the one Instance() answers. Declared first, it is made
    // before the platform's part starts and goes after everything else has gone.
    struct Registration {
        explicit Registration(Application* application);
        ~Registration();
    };
    Registration registration_{this};
    std::unique_ptr<Native> native_;
    // Declared after the platform's part: the forms go before it.
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    // The caption of error boxes and the text of the taskbar entry.
    std::string title_;
    bool terminated_ = false;
};
