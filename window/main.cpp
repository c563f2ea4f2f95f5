#include "Application.h"
#include "TForm1.h"

int main()
{
    Application application;
    application.CreateForm(Form1);
    return application.Run();
}
