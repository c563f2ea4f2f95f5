// How the program ends when the session ends: log-out and shut-down reach it as
// SIGTERM, also while the error box of its first activation holds the start open,
// and a session manager may send SIGHUP right behind it; and how a signal ends it
// when its own end hangs, holding a lock that clean-up at exit needs.
#include "Application.h"
#include "Form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <semaphore>
#include <stdexcept>
#include <thread>

namespace {

// Far longer than a pass of the event loop on any machine: only a box that stayed
// up, or a loop that never ends, lets it fire.
constexpr std::chrono::seconds StuckAfter{60};
constexpr int NoBoxExitCode = 2;
constexpr int StuckExitCode = 3;
// How long an end that hangs is kept hanging: a signal ends the program at once,
// so this is only how long a failure takes to show.
constexpr std::chrono::seconds HangsFor{10};

// A main form whose first activation does what the test sets here; the session
// then ends from within the event loop. Its destruction does what the test sets.
void (*activation)() = nullptr;
void (*destruction)() = nullptr;

class SessionEndForm : public TForm {
public:
    SessionEndForm() : TForm(Description.window, 96) { Build(*this, Description); }
    ~SessionEndForm() override
    {
        if (destruction)
            destruction();
    }

    TButton* Button = nullptr;

    void FormActivate() { activation(); }

    static const ControlDescription<SessionEndForm> Controls[];
    static const FormDescription<SessionEndForm> Description;
};

const ControlDescription<SessionEndForm> SessionEndForm::Controls[] = {
    {{"Button", {8, 8, 97, 25}, nullptr, "OK", "", 0, true}, &SessionEndForm::Button},
};
const FormDescription<SessionEndForm> SessionEndForm::Description{
    {"SessionEndForm", "Session end", {10, 10, 200, 100}, {"MS Sans Serif", "Liberation Sans", 11, false}, 13},
    Controls,
    &SessionEndForm::FormActivate,
};

// SIGTERM from the event loop, and the end of the child if the program outlives it.
void EndTheSession(void (*more)() = [] {})
{
    std::raise(SIGTERM);
    more();
    QTimer::singleShot(StuckAfter, qApp, [] {
        std::fputs("still running after SIGTERM\n", stderr);
        std::_Exit(StuckExitCode);
    });
}

TEST(TerminationDeathTest, SigtermWhileTheFirstErrorBoxIsUpEndsTheProgramWith0)
{
    // The first activation fails: its error box is up before the event loop has
    // started. While the box is up, the session ends.
    activation = [] {
        QTimer::singleShot(0, qApp, [] {
            if (!QApplication::activeModalWidget()) {
                std::fputs("no error box was up\n", stderr);
                std::_Exit(NoBoxExitCode);
            }
            EndTheSession();
        });
        throw std::runtime_error("The first activation failed");
    };
    // The child starts afresh, with the one application object it catches signals for.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Application& application = *Application::Instance();
            SessionEndForm* form = nullptr;
            application.CreateForm(form);
            // Its code, without the clean-up of the test run's application object,
            // which the leak check would then count against this child.
            std::_Exit(application.Run());
        },
        ::testing::ExitedWithCode(0), "");
}

// The program's course in a child, as main has it: the main form run until the
// program ends, then the application object and the toolkit with it go, then
// `afterwards` runs, then the process ends with Run's exit code.
[[noreturn]] void RunToTheEnd(void (*afterwards)() = [] {})
{
    Application& application = *Application::Instance();
    SessionEndForm* form = nullptr;
    application.CreateForm(form);
    const int exitCode = application.Run();
    application.~Application();
    afterwards();
    std::_Exit(exitCode);
}

// When the second of two termination signals comes, relative to the program's end.
enum class SecondSignal {
    WithTheFirst,         // both caught before the event loop looks
    WhileTheToolkitEnds,  // the loop has ended, the toolkit is being torn down
    AfterTheApplication,  // the application object is gone, the process not yet
};
SecondSignal secondSignal = SecondSignal::WithTheFirst;

void RaiseSecondSignal()
{
    std::raise(SIGHUP);
}

TEST(TerminationDeathTest, ASecondSignalWhileTheProgramEndsEndsItAsTheFirstDoes)
{
    // SIGTERM, as at log-out, and SIGHUP right behind it, as a session manager may
    // send them.
    activation = [] {
        QTimer::singleShot(0, qApp, [] {
            EndTheSession([] {
                if (secondSignal == SecondSignal::WithTheFirst)
                    RaiseSecondSignal();
            });
        });
        if (secondSignal == SecondSignal::WhileTheToolkitEnds)
            qAddPostRoutine(RaiseSecondSignal);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        SecondSignal when;
    };
    const Case cases[] = {
        {"SIGHUP with SIGTERM", SecondSignal::WithTheFirst},
        {"SIGHUP while the toolkit is torn down", SecondSignal::WhileTheToolkitEnds},
        {"SIGHUP after the application object is gone", SecondSignal::AfterTheApplication},
    };
    for (const Case& c : cases) {
        secondSignal = c.when;
        EXPECT_EXIT(RunToTheEnd([] {
                        if (secondSignal == SecondSignal::AfterTheApplication)
                            RaiseSecondSignal();
                    }),
                    ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

// Where the program's end hangs once its event loop has ended, and the signal
// that comes then.
enum class Hang {
    InTheFormsDestruction,
    InTheToolkitsTeardown,
};
Hang hang = Hang::InTheToolkitsTeardown;
int signalWhileHanging = SIGTERM;

// A lock the end holds while it hangs, and clean-up at the process's exit that needs
// it, as a library's exit handler or a static object's destructor may. Run from the
// signal's handler, such clean-up would wait for the very end the signal interrupted.
std::binary_semaphore endsLock{1};

void CleanUpAtExit()
{
    if (!endsLock.try_acquire_for(HangsFor)) {
        std::fputs("the clean-up at exit waited for the lock the hanging end holds\n", stderr);
        std::_Exit(StuckExitCode);
    }
    endsLock.release();
}

// An end that does not return, as one waiting on an X server that is gone would,
// holding the lock; the signal comes while it hangs.
void HangTheEnd()
{
    endsLock.acquire();
    std::raise(signalWhileHanging);
    std::this_thread::sleep_for(HangsFor);
    std::fputs("the end still hangs after the signal\n", stderr);
    std::_Exit(StuckExitCode);
}

TEST(TerminationDeathTest, ASignalEndsAProgramWhoseEndHangsWith0)
{
    // The main form is closed from within the event loop, as the user closes it.
    activation = [] {
        QTimer::singleShot(0, qApp, [] { Application::Instance()->CloseMainForm(); });
        if (hang == Hang::InTheFormsDestruction)
            destruction = HangTheEnd;
        else
            qAddPostRoutine(HangTheEnd);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        int signal;
        Hang where;
    };
    const Case cases[] = {
        {"SIGTERM while the toolkit's teardown hangs", SIGTERM, Hang::InTheToolkitsTeardown},
        {"Ctrl+C while the toolkit's teardown hangs", SIGINT, Hang::InTheToolkitsTeardown},
        {"SIGHUP while the form's destruction hangs", SIGHUP, Hang::InTheFormsDestruction},
    };
    for (const Case& c : cases) {
        hang = c.where;
        signalWhileHanging = c.signal;
        EXPECT_EXIT(
            {
                std::atexit(CleanUpAtExit);
                RunToTheEnd();
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

} // namespace
