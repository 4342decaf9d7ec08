#pragma once

// Helpers for the tests of Synchronize Folders and Delete Tagged Files: a runner that records the requests
// in place of the main window's, answers for the two confirmation dialogs and for the program's messages,
// and a look at whether a setting is stored at all.

#include "core/operations/file_operation_runner.h"
#include "core/settings/settings_database.h"
#include "core/settings/settings_layout.h"
#include "tests/ui/support/gui_test_support.h"
#include "tests/ui/support/modal_answer.h"
#include "ui/common/question_dialog.h"
#include "ui/shell/main_frame.h"
#include "ui/view/confirm_synchronize_dialog.h"
#include "ui/view/header_view.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/testing.h>

// Takes the place of the main window's runner for its life: records each request and answers it as done
// whole, or as aborted with nothing done for the requests whose number (from 1) is listed.
class RecordingFileOperations : public FileOperationRunner {
public:
    explicit RecordingFileOperations(std::set<std::size_t> aborting = {}) : m_aborting(std::move(aborting)) {
        MainFrame().SetFileOperationRunner(this);
    }
    ~RecordingFileOperations() override { MainFrame().SetFileOperationRunner(nullptr); }
    RecordingFileOperations(const RecordingFileOperations&) = delete;
    RecordingFileOperations& operator=(const RecordingFileOperations&) = delete;

    FileOperationResult Run(const FileOperationRequest& request) override {
        requests.push_back(request);
        const bool aborted = m_aborting.count(requests.size()) > 0;
        return {.aborted = aborted, .done = aborted ? 0 : request.items.size()};
    }

    // Each request in one line: the operation and flag word, the destination folder in brackets (a copy
    // only), then each item as "source>destination" (a copy) or "source" (a delete), with paths below
    // root written from there.
    std::vector<std::string> Lines(const std::string& root) const {
        auto relative = [&](const std::string& path) {
            return path.compare(0, root.size() + 1, root + "/") == 0 ? path.substr(root.size() + 1) : path;
        };
        std::vector<std::string> lines;
        for (const FileOperationRequest& request : requests) {
            char head[32];
            std::snprintf(head, sizeof head, "%s 0x%x", request.operation == FO_COPY ? "copy" : "delete",
                          request.flags);
            std::string line = head;
            if (request.operation == FO_COPY)
                line += " [" + relative(request.destinationFolder) + "]";
            for (const FileOperationItem& item : request.items)
                line += " " + relative(item.source) +
                        (request.operation == FO_COPY ? ">" + relative(item.destination) : "");
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<FileOperationRequest> requests;

private:
    std::set<std::size_t> m_aborting;
};

// A program message answered with OK; its caption, text and whether it has OK and the exclamation icon are
// added to seen as "caption|text|ok-exclamation".
inline Answer<CQuestionDlg> MessageSeen(std::vector<std::string>& seen) {
    return Answer<CQuestionDlg>([&seen](CQuestionDlg& message) {
        const bool okExclamation = message.Buttons().size() == 1 && message.Buttons()[0].id == wxID_OK &&
                                   message.Icon() == wxART_WARNING;
        seen.push_back((message.GetTitle() + "|" + message.Message()).utf8_string() +
                       (okExclamation ? "|ok-exclamation" : "|other"));
        return wxID_OK;
    });
}

// Synchronize Folders' confirmation answered with OK.
inline Answer<CConfirmSynchronizeDlg> SynchronizeOk() {
    return Answer<CConfirmSynchronizeDlg>([](CConfirmSynchronizeDlg&) { return wxID_OK; });
}

// A question answered with the button given; its text is added to asked.
inline Answer<CQuestionDlg> Question(int button, std::vector<std::string>& asked) {
    return Answer<CQuestionDlg>([button, &asked](CQuestionDlg& dialog) {
        asked.push_back(dialog.Message().utf8_string());
        return button;
    });
}

// The stored number, or nothing when the value is absent.
inline std::optional<std::uint32_t> StoredNumber(const NumberSetting& setting) {
    if (!SettingsKeyExists(setting.key))
        return std::nullopt;
    bool inTransaction = false;
    SettingsKeyRef key = OpenSettingsKey(setting.key, inTransaction);
    SettingsValue value;
    const bool present = ReadSettingsValue(key, setting.name, value, inTransaction);
    EndSettingsWork(key.connection, inTransaction);
    if (!present || value.type != SettingsValueType::Number)
        return std::nullopt;
    return value.number;
}

// The stored numbers of settings in one line, "-" for an absent one.
inline std::string StoredNumbers(std::initializer_list<const NumberSetting*> settings) {
    std::string text;
    for (const NumberSetting* setting : settings) {
        const std::optional<std::uint32_t> number = StoredNumber(*setting);
        text += (text.empty() ? "" : " ") + (number ? std::to_string(*number) : std::string("-"));
    }
    return text;
}

inline std::string StoredConfirm() {
    return StoredNumbers({&ConfirmSettings::Copy, &ConfirmSettings::SourceToTarget,
                          &ConfirmSettings::TargetToSource, &ConfirmSettings::CreateFolders});
}

inline std::string StoredDeletions() {
    return StoredNumbers({&DeletionSettings::Confirm, &DeletionSettings::Source, &DeletionSettings::Target});
}

inline void StoreConfirm(std::uint32_t copy, std::uint32_t toTarget, std::uint32_t toSource,
                         std::uint32_t createFolders) {
    WriteSetting(ConfirmSettings::Copy, copy);
    WriteSetting(ConfirmSettings::SourceToTarget, toTarget);
    WriteSetting(ConfirmSettings::TargetToSource, toSource);
    WriteSetting(ConfirmSettings::CreateFolders, createFolders);
}

inline void StoreDeletions(std::uint32_t confirm, std::uint32_t source, std::uint32_t target) {
    WriteSetting(DeletionSettings::Confirm, confirm);
    WriteSetting(DeletionSettings::Source, source);
    WriteSetting(DeletionSettings::Target, target);
}

// The check boxes of a confirmation dialog in tab order, one letter each: 'x' ticked, '-' clear, and in
// capitals ('X', '_') when the box is disabled.
inline std::string ShownChecks(wxWindow& dialog, std::initializer_list<int> ids) {
    std::string text;
    for (int id : ids) {
        auto* check = wxDynamicCast(dialog.FindWindow(id), wxCheckBox);
        if (!check)
            return "no box " + std::to_string(id);
        text += check->IsEnabled() ? (check->GetValue() ? 'x' : '-') : (check->GetValue() ? 'X' : '_');
    }
    return text;
}

// Sets the check boxes as a user leaves them, from the same letters (case does not matter): each box that
// changes tells the dialog as a click does.
inline void SetChecks(wxWindow& dialog, std::initializer_list<int> ids, const std::string& text) {
    std::size_t index = 0;
    for (int id : ids) {
        const char letter = text[index++];
        auto* check = wxDynamicCast(dialog.FindWindow(id), wxCheckBox);
        const bool ticked = letter == 'x' || letter == 'X';
        if (!check || check->GetValue() == ticked)
            continue;
        check->SetValue(ticked);
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(check);
        click.SetInt(ticked ? 1 : 0);
        check->ProcessWindowEvent(click);
    }
}

// Whether the dialog's OK button can be pressed.
inline bool OkEnabled(wxWindow& dialog) {
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    return ok && ok->IsEnabled();
}
