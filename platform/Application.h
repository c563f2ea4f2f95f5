// The application object: starts the toolkit with the classic look, owns the forms,
// shows the main one and runs the event loop, and reports errors that escape the
// program's handlers. Building a window and its keyboard behaviour are TForm's.
#pragma once

#include "Form.h"

#include <QApplication>

#include <memory>
#include <vector>

// How the launcher asked for the first showing.
enum class ShowRequest { Normal, Maximized, MinimizedWithoutActivation };

// The executable's file name cut at its first full stop, every character after the
// first in lower case ("ABC.Tool.EXE" gives "Abc").
QString ApplicationTitle(const QString& fileName);

// X11 passes no show request to a program it starts, so this is Normal there.
ShowRequest LaunchShowRequest();

class Application : public QApplication {
public:
    Application();
    ~Application() override;

    static Application* Instance();

    // The caption of error boxes.
    const QString& Title() const { return title_; }

    // Creates a form owned by the application; the first one becomes the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    // Shows the main form, runs the event loop until the program ends, destroys the
    // forms; the exit code is always 0.
    int Run(ShowRequest request = LaunchShowRequest());

    // The first showing of a main form: placed by its outer frame and, unless it
    // starts minimised, activated before this returns, so that its activation
    // handler has finished before the event loop handles a single event.
    void ShowMainForm(TForm* form, ShowRequest request);

    // Dispatches every pending event, then returns without waiting. A quit found
    // there only marks the program as ending.
    static void ProcessMessages();

    void Terminate();
    bool Terminated() const { return terminated_; }

    void ShowException(const QString& message);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void WatchTerminationSignals();

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    QString title_;
    bool terminated_ = false;
};
