// Identifiers of the resources built into the executable (Quarzik.rc).
#pragma once

#define QUARZIK_ICON 1
