// A top-level window built from a FormDescription: it creates and places the
// controls, scales them to the screen's density, runs the handlers its clicks and
// its first activation name, and gives the window its keyboard behaviour. Showing
// it and running the event loop are the Application's.
#pragma once

#include "FormDescription.h"

#include <QScrollArea>

#include <string_view>
#include <vector>

class TForm : public QScrollArea {
public:
    explicit TForm(const FormDescription& description, int density = ScreenDensity());
    ~TForm() override;

    const FormDescription& Description() const { return description_; }

    template <class Control>
    Control* FindControl(std::string_view name) const
    {
        return findChild<Control*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }

    // Called whenever the window becomes active. The first time this form is the
    // one activated, the first tab stop gets the focus (unless a control already
    // has it) and the activation handler runs; after that, only another form's
    // activation makes this one new again.
    void Activated();

    // Runs one of the form's handlers; an error escaping it is reported in a
    // message box and the program goes on.
    void RunHandler(FormHandler handler);

    static int ScreenDensity();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateControl(const ControlDescription& control, QWidget* parent);
    void MoveFocus(int step, bool tabStopsOnly);
    void UpdateDefaultButton();

    const FormDescription& description_;
    std::vector<QWidget*> focusRing_; // every control that can take the focus, in tab order
    std::vector<QWidget*> tabStops_;
};
