// The toolkit's application object as the program starts it: fault translation and
// termination signals in place first, no command line, the classic Windows style,
// the program's icon. Owned by the Application; what the program does with the
// toolkit is the Application's, reading the decimal separator at start among it.
#pragma once

#include <QApplication>

class ToolkitApplication : public QApplication {
public:
    ToolkitApplication();
};
