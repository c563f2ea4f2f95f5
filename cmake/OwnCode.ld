/* The program's own code in a section of its own, between two symbols that
   platform/fault/ProcessorFault.cpp reads: the instructions of every object
   compiled from the program's sources (CMake names them *.cpp.o, and *.cpp.obj
   when cross-built for Windows), with the inline functions and templates they
   instantiated. Only that code is built to be unwound from a faulting instruction
   (-fnon-call-exceptions); the C and C++ run-times and GoogleTest, which Windows
   links into the same executable, are not, and stay outside. Added to the
   default linker script, on every link of the build. The section starts on a
   page of its own: a Windows image's sections must (at its section alignment,
   the page, 4096, unless a link sets another). */
SECTIONS
{
  .owncode ALIGN(4096) :
  {
    quarzik_own_code_start = .;
    *.cpp.o(.text .text.*)
    *.cpp.obj(.text .text$* .text.*)
    quarzik_own_code_end = .;
  }
}
INSERT AFTER .text;
