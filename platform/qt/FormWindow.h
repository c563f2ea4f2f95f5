// The widget behind a TForm: a scroll area, so that scroll bars appear when the
// client is made smaller than the content, which is anchored to the top-left. It
// passes activation, closing and the form's keys on to its TForm.
#pragma once

#include <QScrollArea>

class TForm;

class FormWindow : public QScrollArea {
public:
    explicit FormWindow(TForm& form);

    // The widget every control is made in.
    QWidget* Content() const { return widget(); }

    // While held, the window's activation is not passed on to the form: its first
    // showing activates the form itself once the window stands where it should.
    void HoldActivation(bool held) { activationHeld_ = held; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm& form_;
    bool activationHeld_ = false;
};

