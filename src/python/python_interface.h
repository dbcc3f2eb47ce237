#pragma once
#include "core/memory.h"
#include "core/user_interface.h"
#include "errors.h"

#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

namespace qm::python {

// The engine's interface under Python: nobody to ask and nothing to show;
// the last message is kept for the exception that tells it.
class PythonInterface : public SilentInterface {
public:
    PythonInterface() = default;
    // Work that asks the interface whether to stop (a picture between its
    // stretches) is told so by `stop`.
    explicit PythonInterface(std::stop_token stop) : stop_(std::move(stop)) {}

    bool stopRequested() override { return stop_.stop_requested(); }
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                              MessageIcon icon) override
    {
        lastMessage_ = text;
        return SilentInterface::showMessage(text, caption, buttons, icon);
    }
    const std::string& lastMessage() const { return lastMessage_; }

private:
    std::stop_token stop_;
    std::string lastMessage_;
};

// Runs `work` under the engine's out-of-memory convention: memory that runs
// out inside it is told as MemoryFailure, in the convention's words.
template <class Work>
void guardedWork(Work&& work, std::stop_token stop = {})
{
    PythonInterface ui(std::move(stop));
    if (!guardMemory(ui, [&] { std::forward<Work>(work)(static_cast<UserInterface&>(ui)); }))
        throw MemoryFailure(ui.lastMessage());
}

} // namespace qm::python
