// The main form's first showing on the screen: placed by its outer frame, title bar
// and borders included, where the form's description puts it, and corrected once
// the window manager has framed it. Which showing was asked for is the Application's.
#pragma once

class QWidget;
class TForm;

// Before the window is shown: its client area placed so that the frame the window
// manager announces stands at the designed place.
void PlaceByOuterFrame(const TForm& form);

// Lets the toolkit work, without input, until the window is exposed or a working
// display would long have exposed it.
void WaitUntilExposed(QWidget* widget);

// A window manager that did not answer the frame request has still framed the
// window by now; corrects the outer size if it differs from the design.
void CorrectOuterFrame(const TForm& form);
