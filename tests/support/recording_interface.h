#pragma once
#include "core/user_interface.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// A UserInterface for tests: records every call and answers message boxes
// from a script (Ok, or No for a Yes/No question, when the script is empty).
struct RecordingInterface : qm::UserInterface {
    struct Message {
        std::string text, caption;
        qm::MessageButtons buttons;
        qm::MessageIcon icon;
    };
    std::vector<Message> messages;
    std::vector<std::string> statuses;
    std::deque<qm::MessageAnswer> answers;
    int progressMaximum = 0;
    int progressPosition = 0;
    int stepsTaken = 0;
    bool terminationRequested = false;

    qm::MessageAnswer showMessage(std::string_view text, std::string_view caption,
                                  qm::MessageButtons buttons, qm::MessageIcon icon) override
    {
        messages.push_back({std::string(text), std::string(caption), buttons, icon});
        if (!answers.empty()) {
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return buttons == qm::MessageButtons::YesNo ? qm::MessageAnswer::No : qm::MessageAnswer::Ok;
    }
    void setStatus(std::string_view text) override { statuses.emplace_back(text); }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setProgressPosition(int position) override { progressPosition = position; }
    void stepProgress(int steps) override
    {
        progressPosition += steps;
        stepsTaken += steps;
    }
    void requestTermination() override { terminationRequested = true; }
    // Asked after every substitution; a test sets it to stop a run.
    std::function<bool()> stopWhen;
    bool stopRequested() override { return stopWhen && stopWhen(); }
};
