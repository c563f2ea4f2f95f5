// The environment the toolkit starts in: the runtime directory, the display
// platform, the desktop's theme left for the toolkit to find, no session bus of its
// own. Where no display can be reached, the program says why and ends here. The
// toolkit itself is started by ToolkitApplication.
#pragma once

// Before the toolkit's application object is made.
void PrepareToolkitEnvironment();
