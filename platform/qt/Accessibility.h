// What assistive technology is told about the program's widgets: a form is a
// window, whatever widget it is built on, and a read-out says what it holds
// (ReadoutAccessible.h).
#pragma once

void InstallAccessibility();
