// The widget behind a TForm: a scroll area whose own virtuals pass activation,
// closing and the form's keys on to its TForm; for its first showing placed by its
// outer frame where the form's description puts it, and corrected once framed.
#pragma once

#include <QScrollArea>

class TForm;

// A scroll area, so that scroll bars appear when the client is made smaller than the
// content, which is anchored to the top-left.
class FormWindow : public QScrollArea {
public:
    explicit FormWindow(TForm& form);

    // The widget every control is made in.
    QWidget* Content() const { return widget(); }

    // While held, the window's activation is not passed on to the form: its first
    // showing activates the form itself once the window stands where it should.
    void HoldActivation(bool held) { activationHeld_ = held; }

    // Before the window is shown: its client area placed so that the frame the
    // window manager announces, title bar and borders, stands at the designed place.
    void PlaceByOuterFrame();

    // Lets the toolkit work, without input, until the window is exposed or a working
    // display would long have exposed it.
    void WaitUntilExposed();

    // A window manager that did not answer the frame request has still framed the
    // window by now; corrects the outer size if it differs from the design.
    void CorrectOuterFrame();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect DesignedFrame() const;

    TForm& form_;
    bool activationHeld_ = false;
};
