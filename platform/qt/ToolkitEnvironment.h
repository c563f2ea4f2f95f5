// The environment the toolkit starts in: the runtime directory, the display
// platforms to try with their start watched (DisplayStart.h), the desktop's theme
// left for the toolkit to find, no session bus of its own. The toolkit itself is
// started by the Application (Application.cpp).
#pragma once

#include <QByteArray>

// Before the toolkit's application object is made.
void PrepareToolkitEnvironment();

// Where the system keeps the users' runtime directories, made at log-in.
inline constexpr char SystemRuntimeRoot[] = "/run/user";

// The runtime directory kept under root for the user running the program: root/<uid>
// where it is there and private to the user, as a runtime directory must be; empty
// where not.
QByteArray SystemRuntimeDirectory(const QByteArray& root);
