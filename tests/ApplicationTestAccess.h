// For the tests: what the Application keeps to itself. A test links and shows a
// form of its own as the program does its main form, and reads the title and
// whether the program is ending.
#pragma once

#include "Application.h"

#include <string>

class ApplicationTestAccess {
public:
    static void Attach(Application& application, TForm& form) { application.Attach(form); }
    static void ShowMainForm(Application& application, TForm& form) { application.ShowMainForm(form); }
    static const std::string& Title(const Application& application) { return application.title_; }
    static bool Terminated(const Application& application) { return application.terminated_; }
};
