#include "Application.h"
#include "TForm1.h"

#include <QIcon>

int main()
{
    Application application;
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quarzik.Quarzik"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/io.github.quarzik.Quarzik.xpm")));
    application.CreateForm(Form1);
    return application.Run();
}
