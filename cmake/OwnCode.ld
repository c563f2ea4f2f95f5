/* The program's own code in a section of its own, between two symbols that
   platform/fault/ProcessorFault.cpp reads: the instructions of every object
   compiled from the program's sources, with the inline functions, template
   instances and cold parts they hold (.text.*, and .text$* when cross-built for
   Windows). Only that code is built to be unwound from a faulting instruction
   (-fnon-call-exceptions); the C and C++ run-times and GoogleTest, which Windows
   links into the same executable, are not, and stay outside.

   The objects are known by their names: CMake names them *.cpp.o (*.cpp.obj for
   Windows); built with link-time optimisation, GCC's final compilation hands the
   linker *.ltrans.o files (*.lto.o with -flto-partition=none) holding the code of
   every object compiled for it, which are the program's alone (cmake/BuildFlags.cmake
   keeps anything else out of it). Added to the default linker script, on every
   link of the build. The section starts on a page of its own: a Windows image's
   sections must (at its section alignment, the page, 4096, unless a link sets
   another). */
SECTIONS
{
  .owncode ALIGN(4096) :
  {
    quarzik_own_code_start = .;
    *.cpp.o(.text .text.*)
    *.cpp.obj(.text .text$* .text.*)
    *.ltrans.o(.text .text$* .text.*)
    *.lto.o(.text .text$* .text.*)
    quarzik_own_code_end = .;
  }
}
INSERT AFTER .text;

/* Where the objects go by other names (a unity build, another compiler), or the
   linker does not place the section, every fault would be judged a library's and
   end the program: the link fails instead. The code that runs the handlers
   (platform/fault/HandlerCode.cpp, under a plain name kept also with link-time
   optimisation) must lie inside wherever it is linked. */
ASSERT(quarzik_own_code_end > quarzik_own_code_start,
       "cmake/OwnCode.ld: no code of the program's own was found to set apart; objects named other than *.cpp.o, *.cpp.obj, *.ltrans.o or *.lto.o?");
ASSERT(DEFINED(quarzik_run_handler_code)
           ? quarzik_run_handler_code >= quarzik_own_code_start && quarzik_run_handler_code < quarzik_own_code_end
           : 1,
       "cmake/OwnCode.ld: the code that runs the handlers lies outside the program's own code");
