# Compiler and linker hardening; filled in by the hardening work.
