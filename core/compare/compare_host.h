#pragma once

#include <string_view>

class FileRowStore;
class SshTransport;

// What the comparison engine needs of its surroundings: the view in the program, a plain object in the
// scan tool and the tests.
class CompareHost {
public:
    virtual ~CompareHost() = default;

    // The view's m_bComparing flag: 0 after Stop Compare.
    virtual bool IsComparing() const = 0;
    // True once the window is going away: the engine then unwinds without touching the rows again.
    virtual bool IsClosing() const { return false; }
    // The state of the "Recurse sub-folders" check box.
    virtual bool IsRecurseChecked() const = 0;
    // The two status texts under the Source and Target boxes.
    virtual void ShowSourceStatus(std::string_view folder) = 0;
    virtual void ShowTargetStatus(std::string_view folder) = 0;
    // The file list's rows and counters.
    virtual FileRowStore& Rows() = 0;
    // Repaints the file list at once.
    virtual void RepaintRows() = 0;
    // Dispatches pending window messages and runs idle processing.
    virtual void PumpMessages() = 0;
    // Shows "Insert Item FAILED!" and returns when the user has closed it: the list takes no more rows.
    virtual void ReportInsertFailed() = 0;
    // Shows "List control is out of memory" and returns when the user has closed it: memory ran out during
    // the comparison, which has ended.
    virtual void ReportOutOfMemory() = 0;
    // Shows that too many files are open and returns when the user has closed it: a folder could not be
    // opened for want of file handles, so the comparison has ended with the rows listed until then.
    virtual void ReportOutOfFileHandles() = 0;
    // The transport to SSH servers for the sides whose folder texts name remote folders; null where there
    // is none.
    virtual SshTransport* Transport() { return nullptr; }
    // Shows why a remote side could not be compared (its connection could not be made, or it ended during
    // the comparison, which has then stopped with the rows listed until then; not after Stop Compare) and
    // returns when the user has closed it.
    virtual void ReportRemoteError(std::string_view message) = 0;
};
