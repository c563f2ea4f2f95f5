#include "ProcessorFault.h"

#include "FloatingPoint.h"

#include <algorithm>
#include <iterator>

// Bounds of the program's own code, from the linker (cmake/OwnCode.ld).
extern "C" const unsigned char quarzik_own_code_start[];
extern "C" const unsigned char quarzik_own_code_end[];

namespace {

constexpr unsigned char TwoByteEscape = 0x0F;

bool IsRdtsc(const unsigned char* code)
{
    return code[0] == TwoByteEscape && code[1] == 0x31;
}

bool IsRdtscp(const unsigned char* code)
{
    return code[0] == TwoByteEscape && code[1] == 0x01 && code[2] == 0xF9;
}

const char* FloatMessage(FaultKind kind)
{
    switch (kind) {
    case FaultKind::FloatDivideByZero:
        return "Floating point division by zero";
    case FaultKind::FloatInvalid:
        return "Invalid floating point operation";
    case FaultKind::FloatOverflow:
        return "Floating point overflow";
    default:
        return nullptr;
    }
}

} // namespace

bool IsCounterRead(const unsigned char* code)
{
    return IsRdtsc(code) || IsRdtscp(code);
}

bool IsX87Instruction(const unsigned char* code)
{
    constexpr unsigned char Wait = 0x9B;
    constexpr unsigned char FirstEscape = 0xD8; // the x87's opcodes are D8 to DF
    constexpr unsigned char LastEscape = 0xDF;
    // Past the prefixes an x87 instruction may carry: operand and address size,
    // segments, lock and repeat, and REX; none of them is an opcode of its own.
    constexpr unsigned char Prefixes[] = {0x66, 0x67, 0x2E, 0x36, 0x3E, 0x26, 0x64, 0x65, 0xF0, 0xF2, 0xF3};
    const auto isPrefix = [&](unsigned char byte) {
        return (byte & 0xF0) == 0x40 || std::find(std::begin(Prefixes), std::end(Prefixes), byte) != std::end(Prefixes);
    };
    while (isPrefix(*code))
        ++code;
    return *code == Wait || (*code >= FirstEscape && *code <= LastEscape);
}

int CounterReadLength(const unsigned char* code)
{
    return IsRdtscp(code) ? 3 : 2;
}

bool IsPrivilegedInstruction(const unsigned char* code)
{
    switch (code[0]) {
    case 0xF4: // HLT
    case 0xFA: // CLI
    case 0xFB: // STI
    case 0xE4: case 0xE5: case 0xE6: case 0xE7: // IN, OUT with an immediate port
    case 0xEC: case 0xED: case 0xEE: case 0xEF: // IN, OUT through DX
        return true;
    case TwoByteEscape:
        return code[1] == 0x30 /* WRMSR */ || code[1] == 0x32 /* RDMSR */ || IsCounterRead(code);
    default:
        return false;
    }
}

// As numbers: the language leaves the order of pointers into different objects unspecified.
bool InOwnCode(const void* instruction)
{
    const auto at = reinterpret_cast<std::uintptr_t>(instruction);
    return at >= reinterpret_cast<std::uintptr_t>(quarzik_own_code_start)
           && at < reinterpret_cast<std::uintptr_t>(quarzik_own_code_end);
}

unsigned X87Unmasked(std::uint16_t control, std::uint16_t status)
{
    return status & FpuFlag::All & ~control;
}

const void* X87RaisingInstruction(std::uint16_t control, std::uint16_t status, std::uint64_t lastInstruction,
                                  const void* deliveredAt)
{
    if (!X87Unmasked(control, status) || !lastInstruction)
        return nullptr;
    constexpr std::uint64_t UpperHalf = 0xFFFF'FFFF'0000'0000;
    if ((lastInstruction & UpperHalf) == 0)
        lastInstruction |= reinterpret_cast<std::uintptr_t>(deliveredAt) & UpperHalf;
    return reinterpret_cast<const void*>(lastInstruction);
}

FaultVerdict ClassifyFault(const FaultFacts& facts)
{
    const bool x87Fault = facts.x87RaisedAt && FloatMessage(facts.kind) != nullptr;
    const void* raisedAt = x87Fault ? facts.x87RaisedAt : facts.deliveredAt;
    const bool ours = facts.inHandler && InOwnCode(raisedAt) && InOwnCode(facts.deliveredAt);
    if (facts.kind == FaultKind::PrivilegedInstruction && facts.counterRead && !ours)
        // The platform's own clock reads, made while the program has the counter
        // forbidden: they only want the time.
        return {FaultAction::EmulateCounterRead};
    // Only the program's own code is built to be unwound from any instruction
    // (-fnon-call-exceptions); an exception thrown from a library's instruction
    // would end the program in std::terminate rather than reach the handler's end.
    if (!ours)
        return {FaultAction::Fatal};
    switch (facts.kind) {
    case FaultKind::PrivilegedInstruction:
        return {FaultAction::Translate, "Privileged instruction"};
    case FaultKind::IllegalInstruction:
        return {FaultAction::Translate, "External exception C000001D"};
    case FaultKind::FloatDivideByZero:
    case FaultKind::FloatInvalid:
    case FaultKind::FloatOverflow:
        return {FaultAction::Translate, FloatMessage(facts.kind)};
    default:
        return {FaultAction::Fatal};
    }
}
