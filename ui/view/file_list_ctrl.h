#pragma once

#include "core/rows/file_row_store.h"
#include "core/view/file_row_geometry.h"

#include <cstdint>
#include <memory>
#include <wx/bmpbndl.h>
#include <wx/window.h>

class FileListAccessible;
class FileListHeader;
class FileListTableSource;
class FileRowsWindow;
class wxImageList;
class wxMenu;
class wxScrollBar;
class wxVScrolledWindow;

// The list of compared files: column headings over the rows of the row store, each drawn by the program
// with its tag box, file icon, texts in the colour of its direction and the comparison icon. A current
// cell (a row and a side) replaces the usual selection: clicks and the keyboard move it, a double-click or
// Enter opens its file, and a click in a row's tag area or Space toggles the row's tag. Any number of rows
// draws correctly, since each visible row is drawn from its own top.
class CFileListCtrl : public wxWindow {
public:
    CFileListCtrl(wxWindow* parent, wxWindowID id);
    ~CFileListCtrl() override;

    void InsertColumn(int column, const wxString& heading, int width);
    int GetColumnWidth(int column) const;
    // A new width, which the headings and the rows show at once.
    void SetColumnWidth(int column, int width);
    // The width a column needs to show its whole heading.
    int HeadingWidth(int column) const;

    FileRowStore& Rows() { return m_rows; }
    const FileRowStore& Rows() const { return m_rows; }

    // The tag-mark images: tag mark n shows image n - 1. The view owns the list.
    void SetStateImageList(wxImageList* images);
    wxImageList* GetStateImageList() const { return m_pStateImages; }

    // Takes in the rows appended since the last call and repaints at once.
    void UpdateRows();
    // The same for the first count rows only: a scan's rows of the pairs it has finished.
    void UpdateRows(int count);
    // Redraws one row.
    void RedrawRow(int row);
    // Releases every row and its record; the current cell stays where it was.
    void DeleteAllFileItems();

    // Mouse handlers, at a point of the rows window's client area as the mouse gives it: the row is the
    // one under y, and x is measured from the rows' left edge, columns scrolled out of view included.
    void OnLButtonDown(const wxPoint& point);
    void OnRButtonDown(const wxPoint& point);
    void OnRButtonUp();
    void OnLButtonDblClk(const wxPoint& point);
    // Up, Down, Page Up, Page Down, Home and End move the current cell and keep it in view; Left and Right
    // choose the side; Space toggles the current row's tag; Enter opens the current cell's file. False for
    // a key the list does not use.
    bool OnKey(int keyCode);

    // The right button's popup: Synchronize, Copy and Delete, none of them enabled.
    static std::unique_ptr<wxMenu> CreatePopupMenu();

    // Draws one row into a rectangle of its own, for the rows window and for tests.
    void DrawItem(wxDC& dc, const wxRect& rect, int row) const;
    // Draws what the rows window shows, into a DC of the rows window's client size.
    void DrawVisibleRows(wxDC& dc) const;

    // The window under the headings that shows the rows and scrolls them.
    wxVScrolledWindow& RowsWindow() const;
    // The row under a y of the rows window, or -1 when no row is there.
    int RowAt(int y) const;

    ColumnWidthArray Widths() const;
    int RowHeight() const;
    // How far the columns are scrolled to the left, in pixels.
    int HorizontalOffset() const { return m_nScrollX; }
    // Makes a row's cell on a side (1 source, 0 target) current and keeps it in view.
    void SetCurrentCell(int row, int sourceSide);

    std::int32_t m_bSuppressIcons = 0;
    std::int32_t m_nCurrentRow = -1;
    std::int32_t m_bSourceSide = 0;

protected:
    // Room for the headings and a few rows; the view gives the list the rest of its height.
    wxSize DoGetBestSize() const override;

private:
    friend class FileRowsWindow;
    void MoveCurrentRow(int row);
    void KeepRowInView(int row);
    void OnKeyDown(wxKeyEvent& event);
    void OpenCurrentFile();
    void SyncHorizontalScroll();
    // Places the headings, the rows window and, when the columns are wider than the list, the bar.
    void LayOutParts();

    FileListHeader* m_pHeader;
    FileRowsWindow* m_pRowsWindow;
    wxScrollBar* m_pHorizontalBar;
    wxImageList* m_pStateImages = nullptr;
    wxBitmapBundle m_hIconToSource;
    wxBitmapBundle m_hIconToTarget;
    // The "=" mark, in the colour of the texts of rows whose copies are the same (black on a light list),
    // made again when the theme changes that colour.
    mutable wxBitmapBundle m_hIconSame;
    mutable wxColour m_sameMarkInk;
    FileRowStore m_rows;
    int m_nScrollX = 0;
    // The list as a table for assistive technologies, and the rows it has been told of.
    std::unique_ptr<FileListTableSource> m_pTableSource;
    std::unique_ptr<FileListAccessible> m_pAccessible;
    int m_nAccessibleRows = 0;
};
