// The toolkit's own connection to the X server, for the few window-manager
// conversations the toolkit does not hold itself (exact titles, frame extents).
// Off X11 there is none, and callers leave the matter to the toolkit.
#pragma once

#include <xcb/xcb.h>

// Null where the program does not run on X11.
xcb_connection_t* X11Connection();

// The atom of that name on the server, XCB_ATOM_NONE when it cannot be had.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);
