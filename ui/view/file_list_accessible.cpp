#include "ui/view/file_list_accessible.h"

#include "ui/common/accessible_widgets.h"

#include <array>
#include <climits>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>
#include <string>
#include <wx/intl.h>

namespace {

// The drawn headings say "Name" and "Modified" twice; a screen reader names the column it moves to.
const char* const kHeadings[FileListAccessible::kColumns] = {
    wxTRANSLATE("Source name"), wxTRANSLATE("Source modified"), wxTRANSLATE("Comparison"),
    wxTRANSLATE("Target modified"), wxTRANSLATE("Target name")};
const char* const kDescriptions[FileListAccessible::kColumns] = {
    wxTRANSLATE("Source file name"), wxTRANSLATE("Source modified"),
    wxTRANSLATE("Comparison of source and target"), wxTRANSLATE("Target modified"),
    wxTRANSLATE("Target file name")};

// The texts of a column in the user's language, made once, so that ATK can keep their pointers.
using ColumnTexts = std::array<std::string, FileListAccessible::kColumns>;
ColumnTexts Translated(const char* const (&texts)[FileListAccessible::kColumns]) {
    ColumnTexts translated;
    for (int column = 0; column < FileListAccessible::kColumns; ++column)
        translated[column] = wxGetTranslation(texts[column]).utf8_string();
    return translated;
}
const char* Heading(int column) {
    static const ColumnTexts headings = Translated(kHeadings);
    return headings[column].c_str();
}
const char* Description(int column) {
    static const ColumnTexts descriptions = Translated(kDescriptions);
    return descriptions[column].c_str();
}

// A cell beyond this many cached rows is no longer kept (it still answers for whoever holds it).
constexpr std::size_t kMaxCachedRows = 2048;

} // namespace

// The table: the list widget's accessible object.
struct QuendrilFileTable {
    GtkWidgetAccessible parent;
    FileListAccessible* owner;
};
struct QuendrilFileTableClass {
    GtkWidgetAccessibleClass parent_class;
};

// One cell, made when asked for; it reads the list whenever it is asked, so it never shows old texts.
struct QuendrilFileCell {
    AtkObject parent;
    QuendrilFileTable* table; // a reference
    int row;
    int column;
    unsigned generation;
    gboolean shownChecked;
    gboolean shownCurrent;
    gchar* name;
};
struct QuendrilFileCellClass {
    AtkObjectClass parent_class;
};

static void quendril_file_table_table_init(AtkTableIface* iface);
static void quendril_file_table_selection_init(AtkSelectionIface* iface);
static void quendril_file_table_component_init(AtkComponentIface* iface);
static void quendril_file_cell_table_cell_init(AtkTableCellIface* iface);
static void quendril_file_cell_component_init(AtkComponentIface* iface);
static void quendril_file_cell_action_init(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(QuendrilFileTable, quendril_file_table, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, quendril_file_table_table_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, quendril_file_table_selection_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, quendril_file_table_component_init))

G_DEFINE_TYPE_WITH_CODE(QuendrilFileCell, quendril_file_cell, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE_CELL, quendril_file_cell_table_cell_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, quendril_file_cell_component_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, quendril_file_cell_action_init))

namespace {

QuendrilFileTable* AsTable(gpointer object) {
    return reinterpret_cast<QuendrilFileTable*>(object);
}
QuendrilFileCell* AsCell(gpointer object) {
    return reinterpret_cast<QuendrilFileCell*>(object);
}

FileListAccessible* Owner(gpointer table) {
    return AsTable(table)->owner;
}

int RowCount(gpointer table) {
    FileListAccessible* owner = Owner(table);
    return owner ? owner->Source().TableRowCount() : 0;
}

bool CellAlive(QuendrilFileCell* cell) {
    FileListAccessible* owner = cell->table ? cell->table->owner : nullptr;
    return owner && cell->generation == owner->Generation() && cell->row < owner->Source().TableRowCount();
}

// The row's tag as the cell tells it: the tag cell by its checked state, the target name cell by its
// description, which a screen reader speaks when it changes on the cell that has the focus.
bool CellChecked(QuendrilFileCell* cell) {
    return (cell->column == 0 || cell->column == FileListAccessible::kColumns - 1) &&
           cell->table->owner->Source().RowTagged(cell->row);
}

// The tag cell: the first cell of a row that can be tagged.
bool CellToggles(QuendrilFileCell* cell) {
    return cell->column == 0 && CellAlive(cell) && cell->table->owner->Source().RowTaggable(cell->row);
}

bool CellCurrent(QuendrilFileCell* cell) {
    FileTableSource& source = cell->table->owner->Source();
    return source.CurrentRow() == cell->row && source.CurrentColumn() == cell->column;
}

// The screen origin of the toplevel window holding the table, for window-relative coordinates.
wxPoint WindowOrigin(QuendrilFileTable* table) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(table));
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    GdkWindow* window = top ? gtk_widget_get_window(top) : nullptr;
    int x = 0, y = 0;
    if (window)
        gdk_window_get_origin(window, &x, &y);
    return wxPoint(x, y);
}

wxPoint ToScreen(QuendrilFileTable* table, int x, int y, AtkCoordType type) {
    if (type == ATK_XY_SCREEN)
        return wxPoint(x, y);
    wxPoint origin = WindowOrigin(table);
    if (type == ATK_XY_PARENT) {
        gint tx = 0, ty = 0, tw = 0, th = 0;
        atk_component_get_extents(ATK_COMPONENT(table), &tx, &ty, &tw, &th, ATK_XY_WINDOW);
        origin += wxPoint(tx, ty);
    }
    return wxPoint(x + origin.x, y + origin.y);
}

// Table: the object itself.

void TableInitialize(AtkObject* object, gpointer data) {
    ATK_OBJECT_CLASS(quendril_file_table_parent_class)->initialize(object, data);
    atk_object_set_role(object, ATK_ROLE_TABLE);
}

gint TableChildren(AtkObject* object) {
    long long cells = static_cast<long long>(RowCount(object)) * FileListAccessible::kColumns;
    return static_cast<gint>(std::min<long long>(cells, INT_MAX));
}

AtkObject* TableChild(AtkObject* object, gint index) {
    FileListAccessible* owner = Owner(object);
    if (!owner || index < 0 || index >= TableChildren(object))
        return nullptr;
    return owner->RefCell(index / FileListAccessible::kColumns, index % FileListAccessible::kColumns);
}

AtkStateSet* TableStates(AtkObject* object) {
    AtkStateSet* states = ATK_OBJECT_CLASS(quendril_file_table_parent_class)->ref_state_set(object);
    atk_state_set_add_state(states, ATK_STATE_MANAGES_DESCENDANTS);
    if (!Owner(object))
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
}

void TableFinalize(GObject* object) {
    if (FileListAccessible* owner = Owner(object))
        owner->TableMade(nullptr);
    G_OBJECT_CLASS(quendril_file_table_parent_class)->finalize(object);
}

// Table: AtkTable.

AtkObject* TableRefAt(AtkTable* table, gint row, gint column) {
    FileListAccessible* owner = Owner(table);
    if (!owner || row < 0 || row >= RowCount(table) || column < 0 || column >= FileListAccessible::kColumns)
        return nullptr;
    return owner->RefCell(row, column);
}

gint TableIndexAt(AtkTable*, gint row, gint column) {
    return row * FileListAccessible::kColumns + column;
}
gint TableColumnAtIndex(AtkTable*, gint index) {
    return index % FileListAccessible::kColumns;
}
gint TableRowAtIndex(AtkTable*, gint index) {
    return index / FileListAccessible::kColumns;
}
gint TableColumns(AtkTable*) {
    return FileListAccessible::kColumns;
}
gint TableRows(AtkTable* table) {
    return RowCount(table);
}
gint TableExtent(AtkTable*, gint, gint) {
    return 1;
}

AtkObject* TableColumnHeader(AtkTable* table, gint column) {
    FileListAccessible* owner = Owner(table);
    return owner && column >= 0 && column < FileListAccessible::kColumns ? owner->Header(column) : nullptr;
}

const gchar* TableColumnDescription(AtkTable*, gint column) {
    return column >= 0 && column < FileListAccessible::kColumns ? Description(column) : nullptr;
}

gint TableSelectedRows(AtkTable* table, gint** selected) {
    FileListAccessible* owner = Owner(table);
    int row = owner ? owner->Source().CurrentRow() : -1;
    if (row < 0 || row >= RowCount(table)) {
        if (selected)
            *selected = nullptr;
        return 0;
    }
    if (selected) {
        *selected = g_new(gint, 1);
        (*selected)[0] = row;
    }
    return 1;
}

gint TableSelectedColumns(AtkTable*, gint** selected) {
    if (selected)
        *selected = nullptr;
    return 0;
}

gboolean TableRowSelected(AtkTable* table, gint row) {
    FileListAccessible* owner = Owner(table);
    return owner && row >= 0 && owner->Source().CurrentRow() == row;
}

gboolean TableCellSelected(AtkTable* table, gint row, gint column) {
    FileListAccessible* owner = Owner(table);
    return TableRowSelected(table, row) && owner->Source().CurrentColumn() == column;
}

gboolean TableColumnSelected(AtkTable*, gint) {
    return FALSE;
}

// Table: AtkSelection, the current cell.

int CurrentIndex(gpointer table) {
    FileListAccessible* owner = Owner(table);
    if (!owner)
        return -1;
    int row = owner->Source().CurrentRow();
    return row >= 0 && row < RowCount(table)
               ? row * FileListAccessible::kColumns + owner->Source().CurrentColumn()
               : -1;
}

gboolean SelectionAdd(AtkSelection* selection, gint index) {
    FileListAccessible* owner = Owner(selection);
    if (!owner || index < 0 || index >= TableChildren(ATK_OBJECT(selection)))
        return FALSE;
    owner->Source().MakeCellCurrent(index / FileListAccessible::kColumns,
                                    index % FileListAccessible::kColumns);
    return TRUE;
}

gboolean SelectionClear(AtkSelection*) {
    return FALSE;
}

AtkObject* SelectionRef(AtkSelection* selection, gint i) {
    int index = CurrentIndex(selection);
    if (i != 0 || index < 0)
        return nullptr;
    return Owner(selection)->RefCell(index / FileListAccessible::kColumns,
                                     index % FileListAccessible::kColumns);
}

gint SelectionCount(AtkSelection* selection) {
    return CurrentIndex(selection) >= 0 ? 1 : 0;
}

gboolean SelectionHas(AtkSelection* selection, gint index) {
    return index >= 0 && CurrentIndex(selection) == index;
}

// Table: AtkComponent, the widget's own but for the child at a point, which is found without looking at
// every cell.

AtkObject* TableAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType type) {
    FileListAccessible* owner = Owner(component);
    if (!owner)
        return nullptr;
    int row = -1, column = -1;
    if (!owner->Source().CellAtScreenPoint(ToScreen(AsTable(component), x, y, type), row, column))
        return nullptr;
    return owner->RefCell(row, column);
}

// Cell: the object itself.

void CellFinalize(GObject* object) {
    QuendrilFileCell* cell = AsCell(object);
    g_free(cell->name);
    if (cell->table)
        g_object_unref(cell->table);
    G_OBJECT_CLASS(quendril_file_cell_parent_class)->finalize(object);
}

const gchar* CellName(AtkObject* object) {
    QuendrilFileCell* cell = AsCell(object);
    g_free(cell->name);
    cell->name = g_strdup(
        CellAlive(cell) ? cell->table->owner->Source().CellText(cell->row, cell->column).c_str() : "");
    return cell->name;
}

const gchar* CellDescription(AtkObject* object) {
    static const std::string checked = _("checked").utf8_string();
    static const std::string notChecked = _("not checked").utf8_string();
    QuendrilFileCell* cell = AsCell(object);
    if (cell->column != FileListAccessible::kColumns - 1 || !CellAlive(cell) ||
        !cell->table->owner->Source().RowTaggable(cell->row))
        return nullptr;
    return cell->table->owner->Source().RowTagged(cell->row) ? checked.c_str() : notChecked.c_str();
}

AtkObject* CellParent(AtkObject* object) {
    return ATK_OBJECT(AsCell(object)->table);
}

gint CellIndexInParent(AtkObject* object) {
    QuendrilFileCell* cell = AsCell(object);
    return cell->row * FileListAccessible::kColumns + cell->column;
}

AtkStateSet* CellStates(AtkObject* object) {
    QuendrilFileCell* cell = AsCell(object);
    AtkStateSet* states = atk_state_set_new();
    if (!CellAlive(cell)) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    FileTableSource& source = cell->table->owner->Source();
    for (AtkStateType state : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_FOCUSABLE,
                               ATK_STATE_SELECTABLE, ATK_STATE_TRANSIENT, ATK_STATE_SINGLE_LINE})
        atk_state_set_add_state(states, state);
    if (!source.CellScreenRect(cell->row, cell->column).IsEmpty())
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    if (CellCurrent(cell)) {
        atk_state_set_add_state(states, ATK_STATE_SELECTED);
        if (source.ListHasFocus())
            atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    }
    if (CellToggles(cell)) {
        atk_state_set_add_state(states, ATK_STATE_CHECKABLE);
        if (source.RowTagged(cell->row))
            atk_state_set_add_state(states, ATK_STATE_CHECKED);
    }
    return states;
}

// Cell: AtkTableCell.

gboolean CellPosition(AtkTableCell* object, gint* row, gint* column) {
    QuendrilFileCell* cell = AsCell(object);
    *row = cell->row;
    *column = cell->column;
    return TRUE;
}

gboolean CellSpan(AtkTableCell* object, gint* row, gint* column, gint* rowSpan, gint* columnSpan) {
    CellPosition(object, row, column);
    *rowSpan = *columnSpan = 1;
    return TRUE;
}

gint CellOne(AtkTableCell*) {
    return 1;
}

AtkObject* CellTable(AtkTableCell* object) {
    return ATK_OBJECT(g_object_ref(AsCell(object)->table));
}

GPtrArray* CellColumnHeaders(AtkTableCell* object) {
    QuendrilFileCell* cell = AsCell(object);
    GPtrArray* headers = g_ptr_array_new_with_free_func(g_object_unref);
    if (cell->table->owner)
        g_ptr_array_add(headers, g_object_ref(cell->table->owner->Header(cell->column)));
    return headers;
}

GPtrArray* CellRowHeaders(AtkTableCell*) {
    return g_ptr_array_new_with_free_func(g_object_unref);
}

// Cell: AtkComponent.

void CellExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
    QuendrilFileCell* cell = AsCell(component);
    wxRect rect;
    if (CellAlive(cell))
        rect = cell->table->owner->Source().CellScreenRect(cell->row, cell->column);
    wxPoint origin = ToScreen(cell->table, 0, 0, type);
    *x = rect.x - origin.x;
    *y = rect.y - origin.y;
    *width = rect.width;
    *height = rect.height;
}

gboolean CellGrabFocus(AtkComponent* component) {
    QuendrilFileCell* cell = AsCell(component);
    if (!CellAlive(cell))
        return FALSE;
    cell->table->owner->Source().MakeCellCurrent(cell->row, cell->column);
    cell->table->owner->Source().FocusList();
    return TRUE;
}

// Cell: AtkAction, the tag cell's toggle. A screen reader says a cell's checked state only when the cell
// offers it.

constexpr const char* kToggle = wxTRANSLATE("toggle");

gint CellActions(AtkAction* action) {
    return CellToggles(AsCell(action)) ? 1 : 0;
}

gboolean CellDoAction(AtkAction* action, gint index) {
    QuendrilFileCell* cell = AsCell(action);
    return index == 0 && CellToggles(cell) && cell->table->owner->Source().ToggleRowTag(cell->row);
}

const gchar* CellActionName(AtkAction* action, gint index) {
    return index == 0 && CellToggles(AsCell(action)) ? kToggle : nullptr;
}

const gchar* CellActionLocalizedName(AtkAction* action, gint index) {
    static const std::string toggle = wxGetTranslation(kToggle).utf8_string();
    return index == 0 && CellToggles(AsCell(action)) ? toggle.c_str() : nullptr;
}

const gchar* CellActionKeys(AtkAction* action, gint index) {
    return index == 0 && CellToggles(AsCell(action)) ? "space" : nullptr;
}

} // namespace

static void quendril_file_table_class_init(QuendrilFileTableClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = TableFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->initialize = TableInitialize;
    atk->get_n_children = TableChildren;
    atk->ref_child = TableChild;
    atk->ref_state_set = TableStates;
}

static void quendril_file_table_init(QuendrilFileTable* table) {
    table->owner = nullptr;
}

static void quendril_file_table_table_init(AtkTableIface* iface) {
    iface->ref_at = TableRefAt;
    iface->get_index_at = TableIndexAt;
    iface->get_column_at_index = TableColumnAtIndex;
    iface->get_row_at_index = TableRowAtIndex;
    iface->get_n_columns = TableColumns;
    iface->get_n_rows = TableRows;
    iface->get_column_extent_at = TableExtent;
    iface->get_row_extent_at = TableExtent;
    iface->get_column_header = TableColumnHeader;
    iface->get_column_description = TableColumnDescription;
    iface->get_selected_rows = TableSelectedRows;
    iface->get_selected_columns = TableSelectedColumns;
    iface->is_row_selected = TableRowSelected;
    iface->is_column_selected = TableColumnSelected;
    iface->is_selected = TableCellSelected;
}

static void quendril_file_table_selection_init(AtkSelectionIface* iface) {
    iface->add_selection = SelectionAdd;
    iface->clear_selection = SelectionClear;
    iface->ref_selection = SelectionRef;
    iface->get_selection_count = SelectionCount;
    iface->is_child_selected = SelectionHas;
}

static void quendril_file_table_component_init(AtkComponentIface* iface) {
    auto* widget = static_cast<AtkComponentIface*>(g_type_interface_peek_parent(iface));
    iface->contains = widget->contains;
    iface->get_extents = widget->get_extents;
    iface->get_layer = widget->get_layer;
    iface->grab_focus = widget->grab_focus;
    iface->set_extents = widget->set_extents;
    iface->set_position = widget->set_position;
    iface->set_size = widget->set_size;
    iface->ref_accessible_at_point = TableAtPoint;
}

static void quendril_file_cell_class_init(QuendrilFileCellClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = CellFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = CellName;
    atk->get_description = CellDescription;
    atk->get_parent = CellParent;
    atk->get_index_in_parent = CellIndexInParent;
    atk->ref_state_set = CellStates;
}

static void quendril_file_cell_init(QuendrilFileCell* cell) {
    ATK_OBJECT(cell)->role = ATK_ROLE_TABLE_CELL;
}

static void quendril_file_cell_table_cell_init(AtkTableCellIface* iface) {
    iface->get_position = CellPosition;
    iface->get_row_column_span = CellSpan;
    iface->get_column_span = CellOne;
    iface->get_row_span = CellOne;
    iface->get_table = CellTable;
    iface->get_column_header_cells = CellColumnHeaders;
    iface->get_row_header_cells = CellRowHeaders;
}

static void quendril_file_cell_component_init(AtkComponentIface* iface) {
    iface->get_extents = CellExtents;
    iface->grab_focus = CellGrabFocus;
}

static void quendril_file_cell_action_init(AtkActionIface* iface) {
    iface->get_n_actions = CellActions;
    iface->do_action = CellDoAction;
    iface->get_name = CellActionName;
    iface->get_localized_name = CellActionLocalizedName;
    iface->get_keybinding = CellActionKeys;
}

FileListAccessible::FileListAccessible(GtkWidget* widget, FileTableSource& source) : m_source(source) {
    SetOwnAccessible(widget, [this](GtkWidget* list) {
        AtkObject* table = ATK_OBJECT(g_object_new(quendril_file_table_get_type(), "widget", list, nullptr));
        AsTable(table)->owner = this;
        atk_object_initialize(table, list);
        atk_object_set_name(table, _("Compared files").utf8_str());
        m_pTable = table;
        m_nAnnouncedRow = m_source.CurrentRow();
        m_nAnnouncedColumn = m_source.CurrentColumn();
        return table;
    });
}

FileListAccessible::~FileListAccessible() {
    DropCells();
    for (AtkObject*& header : m_headers)
        if (header) {
            g_object_unref(header);
            header = nullptr;
        }
    if (m_pTable)
        AsTable(m_pTable)->owner = nullptr;
}

AtkObject* FileListAccessible::Header(int column) {
    if (!m_headers[column]) {
        AtkObject* header = ATK_OBJECT(g_object_new(ATK_TYPE_OBJECT, nullptr));
        atk_object_set_role(header, ATK_ROLE_COLUMN_HEADER);
        atk_object_set_name(header, Heading(column));
        atk_object_set_description(header, Description(column));
        if (m_pTable)
            atk_object_set_parent(header, m_pTable);
        m_headers[column] = header;
    }
    return m_headers[column];
}

AtkObject* FileListAccessible::RefCell(int row, int column) {
    auto found = m_cells.find(row);
    if (found != m_cells.end() && found->second.cells[column])
        return ATK_OBJECT(g_object_ref(found->second.cells[column]));
    if (found == m_cells.end() && m_cells.size() >= kMaxCachedRows) {
        DropCells();
        found = m_cells.end();
    }
    QuendrilFileCell* cell = AsCell(g_object_new(quendril_file_cell_get_type(), nullptr));
    cell->table = AsTable(g_object_ref(m_pTable));
    cell->row = row;
    cell->column = column;
    cell->generation = m_nGeneration;
    cell->shownChecked = CellChecked(cell);
    cell->shownCurrent = CellCurrent(cell);
    RowCells& cells = found != m_cells.end() ? found->second : m_cells[row];
    cells.cells[column] = ATK_OBJECT(cell);
    return ATK_OBJECT(g_object_ref(cell));
}

void FileListAccessible::DropCells() {
    for (auto& [row, cells] : m_cells)
        for (AtkObject* cell : cells.cells)
            if (cell)
                g_object_unref(cell);
    m_cells.clear();
}

void FileListAccessible::RowsAdded(int first, int count) {
    if (m_pTable && count > 0)
        g_signal_emit_by_name(m_pTable, "row-inserted", first, count);
}

void FileListAccessible::RowsCleared(int count) {
    // Every cell made so far names a row that is gone.
    ++m_nGeneration;
    for (auto& [row, cells] : m_cells)
        for (AtkObject* cell : cells.cells)
            if (cell)
                atk_object_notify_state_change(cell, ATK_STATE_DEFUNCT, TRUE);
    DropCells();
    if (m_pTable && count > 0)
        g_signal_emit_by_name(m_pTable, "row-deleted", 0, count);
}

void FileListAccessible::NotifyRow(RowCells& row) {
    for (AtkObject* object : row.cells) {
        if (!object)
            continue;
        QuendrilFileCell* cell = AsCell(object);
        if (!CellAlive(cell))
            continue;
        const gboolean checked = CellChecked(cell), current = CellCurrent(cell);
        if (checked != cell->shownChecked) {
            cell->shownChecked = checked;
            if (cell->column == 0)
                atk_object_notify_state_change(object, ATK_STATE_CHECKED, checked);
            else
                g_object_notify(G_OBJECT(object), "accessible-description");
        }
        if (current != cell->shownCurrent) {
            cell->shownCurrent = current;
            atk_object_notify_state_change(object, ATK_STATE_SELECTED, current);
            if (m_source.ListHasFocus())
                atk_object_notify_state_change(object, ATK_STATE_FOCUSED, current);
        }
    }
}

void FileListAccessible::RowChanged(int row) {
    if (!m_pTable)
        return;
    CurrentCellMoved();
    if (m_cells.empty())
        return;
    if (auto found = m_cells.find(row); found != m_cells.end())
        NotifyRow(found->second);
}

void FileListAccessible::CurrentCellMoved() {
    if (!m_pTable)
        return;
    const int row = m_source.CurrentRow(), column = m_source.CurrentColumn();
    if (row == m_nAnnouncedRow && column == m_nAnnouncedColumn)
        return;
    const int previous = m_nAnnouncedRow;
    m_nAnnouncedRow = row;
    m_nAnnouncedColumn = column;
    if (auto found = m_cells.find(previous); found != m_cells.end())
        NotifyRow(found->second);
    if (row < 0 || row >= m_source.TableRowCount())
        return;
    AtkObject* cell = RefCell(row, column);
    // A cell made just now is announced as becoming current too.
    AsCell(cell)->shownCurrent = FALSE;
    NotifyRow(m_cells[row]);
    g_signal_emit_by_name(m_pTable, "active-descendant-changed", cell);
    g_signal_emit_by_name(m_pTable, "selection-changed");
    g_object_unref(cell);
}
