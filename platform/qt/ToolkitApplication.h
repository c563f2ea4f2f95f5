// The toolkit's application object as the program starts it: fault translation and
// termination signals in place first, no command line, the classic Windows style,
// the program's icon, and a fresh decimal separator when the locale changes. Owned
// by the Application; what the program does with the toolkit is the Application's.
#pragma once

#include <QApplication>

class ToolkitApplication : public QApplication {
public:
    ToolkitApplication();

protected:
    bool event(QEvent* event) override;
};
