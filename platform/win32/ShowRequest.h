// How whoever started the program asked for its first window: a shortcut set to
// start it maximised or minimised says so in the start-up information. The main
// form's first showing follows it (Application.cpp); only a minimised start without
// activation keeps the window hidden, any request other than these shows it normally.
#pragma once

enum class ShowRequest { Normal, Maximized, MinimizedWithoutActivation };

ShowRequest LaunchShowRequest();
