#pragma once

#include <vector>
#include <wx/artprov.h>
#include <wx/dialog.h>

// One button of a question: the identifier ShowModal answers when it is chosen, and its label.
struct QuestionButton {
    int id;
    wxString label;
};

// One line under the question, a label and its value, set out in two columns.
struct QuestionDetail {
    wxString label;
    wxString value;
};

// A question with an icon, a message, optional detail lines and a row of buttons, captioned with the
// program's title and centred on its parent. Each button ends the dialog with its own identifier; Enter
// chooses the default button, and Escape and the close box the escape button.
class CQuestionDlg : public wxDialog {
public:
    CQuestionDlg(wxWindow* parent, const wxArtID& icon, const wxString& message,
                 const std::vector<QuestionButton>& buttons, int defaultId, int escapeId,
                 const std::vector<QuestionDetail>& details = {});

    // The message as it was given, before it was broken into lines.
    const wxString& Message() const { return m_strMessage; }
    const std::vector<QuestionDetail>& Details() const { return m_details; }
    int DefaultId() const { return m_nDefaultId; }
    const wxArtID& Icon() const { return m_icon; }
    const std::vector<QuestionButton>& Buttons() const { return m_buttons; }

private:
    wxArtID m_icon;
    std::vector<QuestionButton> m_buttons;
    wxString m_strMessage;
    std::vector<QuestionDetail> m_details;
    int m_nDefaultId;
};
