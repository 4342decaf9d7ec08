#pragma once

#include <wx/prntbase.h>

class FileRowStore;

// The report of the file list on as many pages as its rows need: "Quendril - Report" at the top of each
// page and one line per row below it, its texts in five columns across the page. The line pitch is fixed on
// paper, so a page holds the same rows at any preview zoom; the drawing is scaled to the device units of
// the DC it is given, fonts included.
class ReportPrintout : public wxPrintout {
public:
    explicit ReportPrintout(const FileRowStore& rows);

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    // The rows one page holds, from the paper's size.
    int RowsPerPage() const;
    int PageCount() const;

private:
    wxSize PaperSizeMM() const;

    const FileRowStore& m_rows;
};
