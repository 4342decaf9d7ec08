#pragma once

// The view's child controls and their identifiers.

inline constexpr int IDC_FILE_LIST = 5021;
inline constexpr int IDC_SOURCE_PATH = 5300;
inline constexpr int IDC_TARGET_PATH = 5301;
inline constexpr int IDC_FILE_TYPES = 5302;
inline constexpr int IDC_BROWSE_SOURCE = 5304;
inline constexpr int IDC_BROWSE_TARGET = 5305;
inline constexpr int IDC_RECURSE = 5306;
// The two status texts have no identifier of their own; both carry this one.
inline constexpr int kNoControlId = 65535;

// The controls in the order the view moves them when it is resized.
enum class ViewControl {
    SourceBox,
    SourceButton,
    TargetBox,
    TargetButton,
    FileTypesBox,
    RecurseCheck,
    SourceStatus,
    TargetStatus,
    FileList,
};
inline constexpr int kViewControlCount = 9;

constexpr int ViewControlId(ViewControl control) {
    switch (control) {
    case ViewControl::SourceBox:
        return IDC_SOURCE_PATH;
    case ViewControl::SourceButton:
        return IDC_BROWSE_SOURCE;
    case ViewControl::TargetBox:
        return IDC_TARGET_PATH;
    case ViewControl::TargetButton:
        return IDC_BROWSE_TARGET;
    case ViewControl::FileTypesBox:
        return IDC_FILE_TYPES;
    case ViewControl::RecurseCheck:
        return IDC_RECURSE;
    case ViewControl::FileList:
        return IDC_FILE_LIST;
    case ViewControl::SourceStatus:
    case ViewControl::TargetStatus:
        break;
    }
    return kNoControlId;
}
