// A copy of 16 bytes into a buffer of 8, for FortifyTest: OverlongCopy.cpp is
// compiled once as a plain file of the project is and once with precompiled headers,
// as the toolkit's and the tests' files are, each copy under its own name.
#pragma once

void OverlongCopyPlain();
void OverlongCopyPrecompiled();
