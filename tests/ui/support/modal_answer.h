#pragma once

#include <functional>
#include <wx/testing.h>

// The answer to a modal dialog of type Dialog under wxTEST_DIALOG: the function looks at the dialog, may
// change its controls, and returns how the dialog ends.
template <class Dialog> class Answer : public wxExpectModalBase<Dialog, Answer<Dialog>> {
public:
    explicit Answer(std::function<int(Dialog&)> answer) : m_answer(std::move(answer)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return m_answer(*dialog); }

private:
    std::function<int(Dialog&)> m_answer;
};
