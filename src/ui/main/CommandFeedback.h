#pragma once

namespace zelmox {

class MainView;
class UserPrompts;
struct Result;

// Shows what an operation's result asks for: for a refusal while the list is busy, the notice
// in the status bar; for a failure, its message in an error box. True when it succeeded.
bool ReportResult(const Result& result, UserPrompts& prompts, MainView& view);

} // namespace zelmox
