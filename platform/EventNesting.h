// How deep passes over the pending events may nest. A handler that lets pending
// events through (Application::ProcessMessages) can meet a queued click whose handler
// does the same in turn: a flood of queued clicks would nest until the stack runs
// out. The rule, the same on every platform: up to MaxEventNesting passes deep,
// a pass dispatches everything; deeper, input (keys, mouse) waits in the queue for
// an outer pass, while everything else (painting, timers, posted calls) still goes.
// No event is lost. Leaving input in the queue is the platform's.
#pragma once

constexpr int MaxEventNesting = 32;

// Held for the whole of one pass over the pending events, on the GUI thread.
class EventNestingLevel {
public:
    EventNestingLevel();
    ~EventNestingLevel();
    EventNestingLevel(const EventNestingLevel&) = delete;
    EventNestingLevel& operator=(const EventNestingLevel&) = delete;

    // Whether this pass may dispatch input.
    bool TakesInput() const { return depth_ <= MaxEventNesting; }

private:
    int depth_;
};
