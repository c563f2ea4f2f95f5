#include "Application.h"
#include "TForm1.h"

int main()
{
    Application application;
    application.CreateForm(Form1);
    const int exitCode = application.Run();
    // Run destroyed the forms; nothing may reach the main window through it now.
    Form1 = nullptr;
    return exitCode;
}
