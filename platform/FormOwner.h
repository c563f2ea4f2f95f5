// What a form needs of the program it belongs to: whether it is the main form,
// ending the program when that one closes, and showing an error that escaped one of
// its handlers. The Application is the owner and links a form to itself when it
// adopts it; the form knows no more of it than this.
#pragma once

#include <string_view>

class TForm;

class FormOwner {
public:
    virtual bool IsMainForm(const TForm& form) const = 0;
    // Ends the event loop at its next check.
    virtual void Terminate() = 0;
    // The error box; the program goes on afterwards.
    virtual void ShowException(std::string_view message) = 0;

protected:
    ~FormOwner() = default;
};
