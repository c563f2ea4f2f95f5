// The floating-point settings the program's own work runs with, and the one scope
// type that switches between them and the platform's. Ours: 64-bit mantissa, round
// to nearest, traps for invalid operation, division by zero and overflow (x87 and
// SSE alike). The platform and its libraries always run with their own settings.
// Every bit of the x87 and SSE registers the program touches is named here, once.
#pragma once

#include <cstdint>

// The exception flags, in the same positions in the x87 status word and in MXCSR.
namespace FpuFlag {
inline constexpr std::uint16_t Invalid = 0x0001;
inline constexpr std::uint16_t ZeroDivide = 0x0004;
inline constexpr std::uint16_t Overflow = 0x0008;
inline constexpr std::uint16_t All = 0x003F; // invalid to precision, sticky until cleared
} // namespace FpuFlag

// x87 status word: besides the flags, what a fault leaves set and must be cleared with them.
namespace X87Status {
inline constexpr std::uint16_t StackFault = 0x0040;
inline constexpr std::uint16_t ErrorSummary = 0x0080;
inline constexpr std::uint16_t Busy = 0x8000;
} // namespace X87Status

// x87 control word; an exception's mask is in its flag's position. Only the masks
// the program sets are named: those of the trapped exceptions stay clear.
namespace X87 {
inline constexpr std::uint16_t DenormalMask = 0x0002;
inline constexpr std::uint16_t UnderflowMask = 0x0010;
inline constexpr std::uint16_t PrecisionMask = 0x0020;
inline constexpr std::uint16_t AlwaysSet = 0x0040; // reserved, reads as set
inline constexpr std::uint16_t Precision64 = 0x0300;
inline constexpr std::uint16_t RoundNearest = 0x0000;
inline constexpr std::uint16_t AffineInfinity = 0x1000; // ignored since the 387; kept as set
inline constexpr std::uint16_t AllMasks = 0x003F;
} // namespace X87

// SSE control and status register: the flags, then each exception's mask this far
// above its flag (named, as for the x87, where the program sets it).
namespace Mxcsr {
inline constexpr std::uint32_t Flags = FpuFlag::All;
inline constexpr int MaskShift = 7;
inline constexpr std::uint32_t DenormalMask = 0x0100;
inline constexpr std::uint32_t UnderflowMask = 0x0800;
inline constexpr std::uint32_t PrecisionMask = 0x1000;
inline constexpr std::uint32_t RoundNearest = 0x0000;
inline constexpr std::uint32_t AllMasks = FpuFlag::All << MaskShift;
} // namespace Mxcsr

struct FpuState {
    std::uint16_t control = 0; // x87 control word
    std::uint32_t mxcsr = 0;   // SSE control and status
};

// What the x86-64 ABIs start a thread with: every exception masked.
inline constexpr FpuState AbiFpuState{X87::AllMasks | X87::AlwaysSet | X87::Precision64 | X87::RoundNearest,
                                      Mxcsr::AllMasks | Mxcsr::RoundNearest};

// Only denormal, underflow and inexact results pass without a fault.
inline constexpr FpuState ProgramFpuState{
    X87::AffineInfinity | X87::Precision64 | X87::RoundNearest | X87::AlwaysSet | X87::PrecisionMask
        | X87::UnderflowMask | X87::DenormalMask,
    Mxcsr::PrecisionMask | Mxcsr::UnderflowMask | Mxcsr::DenormalMask | Mxcsr::RoundNearest};

FpuState CurrentFpuState();

// Loads a state with every pending exception flag cleared first, so a flag left
// behind under masked settings cannot fire once a trap is unmasked.
void LoadFpuState(const FpuState& state);

// The settings the platform runs with; taken when the application starts.
void RememberPlatformFpuState();

// True while the program's own code runs, i.e. while its settings are in force;
// the fault translation acts only then.
bool InProgramCode();

// Runs a stretch of code with the program's settings or the platform's, and puts
// back what was in force before on the way out. Handlers run in a Program scope.
// The rule for both platforms: each call into the platform that a handler can make
// (a control's new text or focus, a button's click, processing events) opens a
// Platform scope inside it; the error box needs none, as it is shown after the
// handler's scope has closed.
class FpuScope {
public:
    enum Settings { Program, Platform };
    explicit FpuScope(Settings settings);
    ~FpuScope();
    FpuScope(const FpuScope&) = delete;
    FpuScope& operator=(const FpuScope&) = delete;

    // An x87 exception is delivered at the next x87 instruction; this makes it
    // happen here, inside the program's code, rather than after the scope ends.
    static void RaisePending();
    // After a fault: the program's settings again, flags cleared, the x87's
    // register stack empty.
    static void ResetProgramSettings();

private:
    FpuState saved_;
    bool wasInProgramCode_;
};
