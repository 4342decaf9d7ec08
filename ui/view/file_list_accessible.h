#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <wx/gdicmn.h>

typedef struct _AtkObject AtkObject;
typedef struct _GtkWidget GtkWidget;

// What the file list's accessible table reads: the list as the window draws it.
class FileTableSource {
public:
    virtual ~FileTableSource() = default;
    virtual int TableRowCount() const = 0;
    // The text drawn in a cell, UTF-8.
    virtual std::string CellText(int row, int column) const = 0;
    virtual bool RowTaggable(int row) const = 0;
    virtual bool RowTagged(int row) const = 0;
    // Tags or untags a row as Space does; false when the row cannot be tagged.
    virtual bool ToggleRowTag(int row) = 0;
    // The current cell: its row (-1 for none) and its column (0 on the source side, 4 on the target side).
    virtual int CurrentRow() const = 0;
    virtual int CurrentColumn() const = 0;
    virtual bool ListHasFocus() const = 0;
    // A cell's rectangle on the screen; empty when the cell is scrolled out of view.
    virtual wxRect CellScreenRect(int row, int column) const = 0;
    // The cell under a point of the screen; false when no cell is there.
    virtual bool CellAtScreenPoint(const wxPoint& point, int& row, int& column) const = 0;
    // Makes a cell current, as a click on it does (the middle columns keep the side).
    virtual void MakeCellCurrent(int row, int column) = 0;
    virtual void FocusList() = 0;
};

// The file list as a table on the accessibility bus: one row per list row, the five columns, the headings
// as column headers named by their side. The first cell of a row that can be tagged is a check box's
// cell: checkable, checked while the row is tagged, with a toggle action. The table object is made only when
// something asks for the list's accessible, and its cells only as they are asked for, so a list that nothing
// reads costs nothing, and a long one costs only the cells read. Changes are signalled only once the table
// exists.
class FileListAccessible {
public:
    static constexpr int kColumns = 5;

    FileListAccessible(GtkWidget* widget, FileTableSource& source);
    ~FileListAccessible();
    FileListAccessible(const FileListAccessible&) = delete;
    FileListAccessible& operator=(const FileListAccessible&) = delete;

    // Rows appended to the list: first is the first new row.
    void RowsAdded(int first, int count);
    // Every row removed.
    void RowsCleared(int count);
    // A row drawn anew: its tag or the current cell may have changed.
    void RowChanged(int row);
    // The current cell may have moved.
    void CurrentCellMoved();

    // For the accessible objects' own code.
    FileTableSource& Source() { return m_source; }
    AtkObject* Table() const { return m_pTable; }
    AtkObject* Header(int column);
    // The cell's object, made when first asked (a new reference).
    AtkObject* RefCell(int row, int column);
    unsigned Generation() const { return m_nGeneration; }
    void TableMade(AtkObject* table) { m_pTable = table; }

private:
    struct RowCells {
        std::array<AtkObject*, kColumns> cells{};
    };
    void DropCells();
    // Tells the cells of a row that changed what they show.
    void NotifyRow(RowCells& row);

    FileTableSource& m_source;
    AtkObject* m_pTable = nullptr;
    std::array<AtkObject*, kColumns> m_headers{};
    std::unordered_map<int, RowCells> m_cells;
    unsigned m_nGeneration = 1;
    int m_nAnnouncedRow = -1;
    int m_nAnnouncedColumn = -1;
};
