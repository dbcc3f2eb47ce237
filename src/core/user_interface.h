#pragma once
#include <string_view>

namespace qm {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Error };
enum class MessageAnswer { Ok, Yes, No };

// The engine's only way to reach the user. The window implements it with
// Qt, the batch command with stdout/stderr, the tests with a recorder.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A modal message box; returns the button the user pressed.
    virtual MessageAnswer showMessage(std::string_view text, std::string_view caption,
                                      MessageButtons buttons, MessageIcon icon) = 0;
    // The simple text of the status bar.
    virtual void setStatus(std::string_view text) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    // Advances the progress bar by `steps` (1 for one item).
    virtual void stepProgress(int steps = 1) = 0;
    // Asks the application to end once the current command has finished.
    virtual void requestTermination() = 0;
    // True once the user has asked the running work to stop: the front
    // end's std::stop_token, which comparisons, tables and conversions are
    // given themselves; asked here by the picture's writing.
    virtual bool stopRequested() { return false; }
};

// Does nothing and answers Ok/No; for callers that have nobody to ask.
class SilentInterface : public UserInterface {
public:
    MessageAnswer showMessage(std::string_view, std::string_view, MessageButtons buttons,
                              MessageIcon) override
    {
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    void setStatus(std::string_view) override {}
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void stepProgress(int) override {}
    void requestTermination() override {}
};

} // namespace qm
