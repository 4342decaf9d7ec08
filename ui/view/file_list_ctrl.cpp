#include "ui/view/file_list_ctrl.h"

#include "core/operations/tagging.h"
#include "core/system/open_file.h"
#include "core/system/path_join.h"
#include "core/view/list_text_colours.h"
#include "ui/common/shown_text.h"
#include "ui/resources/icons.h"
#include "ui/view/column_fit.h"
#include "ui/view/file_icons.h"
#include "ui/view/file_list_accessible.h"
#include "ui/view/file_list_header.h"
#include "ui/view/file_list_table_source.h"

#include <gtk/gtk.h>
#include <wx/dcbuffer.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/vscroll.h>

namespace {

// The popup of a right click: three commands that are never enabled.
enum PopupId : int { ID_POPUP_SYNCHRONIZE = 20100, ID_POPUP_COPY, ID_POPUP_DELETE };

Rgb ThemeColour(wxSystemColour index) {
    const wxColour colour = wxSystemSettings::GetColour(index);
    return {colour.Red(), colour.Green(), colour.Blue()};
}

wxColour ToColour(Rgb colour) {
    return wxColour(colour.r, colour.g, colour.b);
}

// Draws a text from x at the top of the row, showing only its part between clip.left and clip.right.
void DrawClippedText(wxDC& dc, const wxString& text, int x, int top, RowSpan clip, int height) {
    if (text.empty() || clip.right <= clip.left)
        return;
    wxDCClipper clipper(dc, wxRect(clip.left, top, clip.right - clip.left, height));
    dc.DrawText(text, x, top);
}

// The text as it fits in a width: whole, or as much of its start as leaves room for an ellipsis after it.
// Where not even the ellipsis fits, the ellipsis, which the drawing then cuts.
wxString FittedText(const wxDC& dc, const wxString& text, int width) {
    if (text.empty() || dc.GetTextExtent(text).x <= width)
        return text;
    const wxString ellipsis = wxString::FromUTF8("\u2026");
    const int room = width - dc.GetTextExtent(ellipsis).x;
    wxArrayInt extents;
    if (room <= 0 || !dc.GetPartialTextExtents(text, extents))
        return ellipsis;
    // extents[i] is the width of the first i + 1 characters.
    std::size_t fitting = std::upper_bound(extents.begin(), extents.end(), room) - extents.begin();
    wxString start = text.Left(fitting);
    start.Trim();
    return start + ellipsis;
}

// Draws a text in its part of the row, at the part's left and top: a text longer than the part is cut
// where the part ends, with an ellipsis, so that it never runs into the text beside it.
void DrawCellText(wxDC& dc, const wxString& text, RowSpan part, int top, int height) {
    DrawClippedText(dc, FittedText(dc, text, part.right - part.left), part.left, top, part, height);
}

// Fills a part of the row with a colour; a part of no width (a column narrower than the icons) is left.
void FillSpan(wxDC& dc, RowSpan span, int top, int height, const wxColour& colour) {
    if (span.right <= span.left)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(span.left, top, span.right - span.left, height);
}

} // namespace

// The rows under the headings.
class FileRowsWindow : public wxVScrolledWindow {
public:
    FileRowsWindow(wxWindow* parent, CFileListCtrl& list)
        : wxVScrolledWindow(parent, wxID_ANY), m_list(list) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetRowCount(0);
        // The list's own window takes the focus and the keys; the toolkit's Tab order passes over this one.
        SetCanFocus(false);
        Bind(wxEVT_PAINT, &FileRowsWindow::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &FileRowsWindow::OnMouse, this);
        Bind(wxEVT_LEFT_DCLICK, &FileRowsWindow::OnMouse, this);
        Bind(wxEVT_RIGHT_DOWN, &FileRowsWindow::OnMouse, this);
        Bind(wxEVT_RIGHT_UP, &FileRowsWindow::OnMouse, this);
    }

    bool AcceptsFocus() const override { return false; }

private:
    wxCoord OnGetRowHeight(size_t) const override { return m_list.RowHeight(); }

    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetFont(GetFont());
        m_list.DrawVisibleRows(dc);
    }

    void OnMouse(wxMouseEvent& event) {
        m_list.SetFocus();
        if (event.GetEventType() == wxEVT_LEFT_DOWN)
            m_list.OnLButtonDown(event.GetPosition());
        else if (event.GetEventType() == wxEVT_LEFT_DCLICK)
            m_list.OnLButtonDblClk(event.GetPosition());
        else if (event.GetEventType() == wxEVT_RIGHT_DOWN)
            m_list.OnRButtonDown(event.GetPosition());
        else
            m_list.OnRButtonUp();
    }

    CFileListCtrl& m_list;
};

CFileListCtrl::CFileListCtrl(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxWANTS_CHARS),
      m_hIconToSource(LoadPicture("compare-to-source")), m_hIconToTarget(LoadPicture("compare-to-target")),
      m_hIconSame(LoadPicture("compare-equal")), m_sameMarkInk(*wxBLACK) {
    m_pHeader = new FileListHeader(this);
    m_pRowsWindow = new FileRowsWindow(this, *this);
    m_pHorizontalBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    m_pHorizontalBar->Hide();
    m_pHorizontalBar->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent&) { SyncHorizontalScroll(); });
    m_pHorizontalBar->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent&) { SyncHorizontalScroll(); });
    m_pHorizontalBar->Bind(wxEVT_SCROLL_LINEUP, [this](wxScrollEvent& e) {
        e.Skip();
        CallAfter([this] { SyncHorizontalScroll(); });
    });
    m_pHorizontalBar->Bind(wxEVT_SCROLL_LINEDOWN, [this](wxScrollEvent& e) {
        e.Skip();
        CallAfter([this] { SyncHorizontalScroll(); });
    });
    // The rows follow a divider as it is dragged: painted at once, since no idle time comes during a drag.
    auto followDivider = [this](wxHeaderCtrlEvent& e) {
        e.Skip();
        m_pHeader->SetColumnWidth(e.GetColumn(), e.GetWidth());
        LayOutParts();
        m_pRowsWindow->Refresh();
        m_pRowsWindow->Update();
    };
    m_pHeader->Bind(wxEVT_HEADER_RESIZING, followDivider);
    m_pHeader->Bind(wxEVT_HEADER_END_RESIZE, followDivider);
    // A double-clicked divider fits its column to what the column shows, in place of the headings' own fit
    // to the heading alone.
    m_pHeader->Bind(wxEVT_HEADER_SEPARATOR_DCLICK, [this](wxHeaderCtrlEvent& e) {
        SetColumnWidth(e.GetColumn(), ColumnWidthToFit(*this, e.GetColumn()));
        m_pRowsWindow->Update();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOutParts(); });
    Bind(wxEVT_KEY_DOWN, &CFileListCtrl::OnKeyDown, this);
    m_pTableSource = std::make_unique<FileListTableSource>(*this);
    m_pAccessible = std::make_unique<FileListAccessible>(GetHandle(), *m_pTableSource);
}

CFileListCtrl::~CFileListCtrl() = default;

void CFileListCtrl::InsertColumn(int column, const wxString& heading, int width) {
    if (column == static_cast<int>(m_pHeader->GetColumnCount()))
        m_pHeader->AppendColumn(heading, width);
}

int CFileListCtrl::GetColumnWidth(int column) const {
    return m_pHeader->GetColumnWidth(column);
}

void CFileListCtrl::SetColumnWidth(int column, int width) {
    m_pHeader->SetColumnWidth(column, width);
    // The columns may now need the horizontal bar, or no longer need it.
    LayOutParts();
    m_pRowsWindow->Refresh();
}

int CFileListCtrl::HeadingWidth(int column) const {
    return m_pHeader->HeadingWidth(column);
}

ColumnWidthArray CFileListCtrl::Widths() const {
    ColumnWidthArray widths{};
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        widths[column] = GetColumnWidth(column);
    return widths;
}

wxSize CFileListCtrl::DoGetBestSize() const {
    return wxSize(FromDIP(100), m_pHeader->GetBestSize().y + 4 * RowHeight());
}

int CFileListCtrl::RowHeight() const {
    return std::max(kIconSize + 2, GetCharHeight() + 4);
}

void CFileListCtrl::SetStateImageList(wxImageList* images) {
    m_pStateImages = images;
    m_pRowsWindow->Refresh();
}

void CFileListCtrl::LayOutParts() {
    wxSize client = GetClientSize();
    int headerHeight = m_pHeader->GetBestSize().y;
    int total = 0;
    for (int width : Widths())
        total += width;
    bool needBar = total > client.x;
    int barHeight = needBar ? m_pHorizontalBar->GetBestSize().y : 0;
    m_pHeader->SetSize(0, 0, client.x, headerHeight);
    m_pRowsWindow->SetSize(0, headerHeight, client.x, std::max(0, client.y - headerHeight - barHeight));
    m_pHorizontalBar->Show(needBar);
    if (needBar) {
        m_pHorizontalBar->SetSize(0, client.y - barHeight, client.x, barHeight);
        m_pHorizontalBar->SetScrollbar(std::min(m_nScrollX, total - client.x), client.x, total, client.x);
    }
    SyncHorizontalScroll();
}

void CFileListCtrl::SyncHorizontalScroll() {
    int offset = m_pHorizontalBar->IsShown() ? m_pHorizontalBar->GetThumbPosition() : 0;
    if (offset == m_nScrollX)
        return;
    m_pHeader->ScrollWindow(m_nScrollX - offset, 0);
    m_nScrollX = offset;
    m_pRowsWindow->Refresh();
}

void CFileListCtrl::UpdateRows() {
    UpdateRows(m_rows.GetItemCount());
}

void CFileListCtrl::UpdateRows(int count) {
    count = std::clamp(count, 0, m_rows.GetItemCount());
    m_pRowsWindow->SetRowCount(static_cast<size_t>(count));
    m_pRowsWindow->Refresh();
    m_pRowsWindow->Update();
    if (count < m_nAccessibleRows) {
        m_pAccessible->RowsCleared(m_nAccessibleRows);
        m_nAccessibleRows = 0;
    }
    m_pAccessible->RowsAdded(m_nAccessibleRows, count - m_nAccessibleRows);
    m_nAccessibleRows = count;
}

void CFileListCtrl::RedrawRow(int row) {
    if (row >= 0 && row < m_rows.GetItemCount())
        m_pRowsWindow->RefreshRow(static_cast<size_t>(row));
    m_pAccessible->RowChanged(row);
}

void CFileListCtrl::DeleteAllFileItems() {
    m_rows.DeleteAllFileItems();
    UpdateRows();
}

void CFileListCtrl::DrawItem(wxDC& dc, const wxRect& rect, int row) const {
    const CFileItem* item = m_rows.GetItemData(row);
    if (!item)
        return;
    const bool folderRow = item->m_bFolderRow != 0;
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const int L = rect.GetLeft(), T = rect.GetTop(), right = rect.GetRight() + 1, height = rect.GetHeight();
    const FileRowGeometry geometry = RowGeometry(L, right, Widths(), folderRow);

    wxBitmap fileIcon;
    if (!m_bSuppressIcons) {
        bool targetSide = item->m_nDirection == DIR_TO_SOURCE;
        fileIcon =
            GetFileIcon((targetSide ? item->m_strTargetFolder : item->m_strSourceFolder).str(),
                        std::string(targetSide ? item->m_strTargetName.view() : item->m_strSourceName.view()),
                        kIconSize, dc.GetContentScaleFactor());
    }
    int tag = m_rows.GetTagMark(row);

    // Black, blue and red; on a dark theme's list, colours of the same kinds that can be read there.
    const ListTextColours colours =
        ListTextColoursFor(ThemeColour(wxSYS_COLOUR_LISTBOX), ThemeColour(wxSYS_COLOUR_LISTBOXTEXT),
                           ThemeColour(wxSYS_COLOUR_BTNFACE));
    wxColour text = ToColour(colours.same);
    const wxBitmapBundle* compareIcon = nullptr;
    if (folderRow) {
        text = ToColour(colours.folder);
        // A raised band in the button-face colour.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(L, T, right - L, height);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1));
        dc.DrawLine(right - 1, T + 1, L + 1, T + 1);
        dc.DrawLine(L + 1, T + 1, L + 1, T + height - 1);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1));
        dc.DrawLine(L + 1, T + height - 1, right - 1, T + height - 1);
        dc.DrawLine(right - 1, T + height - 1, right - 1, T + 1);
    } else if (item->m_nDirection == DIR_TO_TARGET) {
        text = ToColour(colours.toTarget);
        compareIcon = &m_hIconToTarget;
    } else if (item->m_nDirection == DIR_TO_SOURCE) {
        text = ToColour(colours.toSource);
        compareIcon = &m_hIconToSource;
    } else {
        if (text != m_sameMarkInk) {
            m_sameMarkInk = text;
            m_hIconSame = LoadPictureInColour("compare-equal", text);
        }
        compareIcon = &m_hIconSame;
    }
    const int iconTop = T + (height - kIconSize) / 2;
    if (!folderRow && tag != TAG_NONE && m_pStateImages && tag - 1 < m_pStateImages->GetImageCount())
        m_pStateImages->Draw(tag - 1, dc, geometry.tagIconX, iconTop, wxIMAGELIST_DRAW_TRANSPARENT);
    if (fileIcon.IsOk())
        dc.DrawBitmap(fileIcon, geometry.fileIconX, iconTop, true);

    const int textTop = T + (height - dc.GetCharHeight()) / 2;
    const bool current = row == m_nCurrentRow;
    dc.SetTextForeground(text);

    // The first text ends where the source date begins (on a folder row, where the last column begins).
    const RowSpan firstPart{geometry.firstText.left,
                            folderRow ? geometry.lastText.left : geometry.sourceDate.left};
    const wxString first = ShownText(m_rows.NameText(*item, true));
    if (current && m_bSourceSide) {
        // The highlighted part in the highlight's colours; a folder path that runs on past it keeps its own.
        const wxString fitted = FittedText(dc, first, firstPart.right - firstPart.left);
        const int x = firstPart.left;
        const int highlightEnd = std::clamp(geometry.sourceHighlight.right, x, firstPart.right);
        FillSpan(dc, geometry.sourceHighlight, T, height, highlight);
        dc.SetTextForeground(highlightText);
        DrawClippedText(dc, fitted, x, textTop, {x, highlightEnd}, height);
        dc.SetTextForeground(text);
        DrawClippedText(dc, fitted, x, textTop, {highlightEnd, firstPart.right}, height);
    } else {
        DrawCellText(dc, first, firstPart, textTop, height);
    }
    if (!folderRow) {
        DrawCellText(dc, wxString::FromUTF8(item->SourceDateText()),
                     {geometry.sourceDate.left, geometry.compareIconX}, textTop, height);
        if (compareIcon)
            dc.DrawBitmap(compareIcon->GetBitmap(wxSize(kIconSize, kIconSize) * dc.GetContentScaleFactor()),
                          geometry.compareIconX, iconTop, true);
        DrawCellText(dc, wxString::FromUTF8(item->TargetDateText()),
                     {geometry.targetDate.left, geometry.lastText.left}, textTop, height);
    }
    if (current && !m_bSourceSide) {
        FillSpan(dc, geometry.lastText, T, height, highlight);
        dc.SetTextForeground(highlightText);
    }
    DrawCellText(dc, ShownText(m_rows.NameText(*item, false)), geometry.lastText, textTop, height);
}

void CFileListCtrl::DrawVisibleRows(wxDC& dc) const {
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
    dc.Clear();
    const wxSize client = m_pRowsWindow->GetClientSize();
    int total = 0;
    for (int width : Widths())
        total += width;
    // Rows are as wide as the columns, or as the window when it is wider; L is the rows' left edge.
    const int left = -m_nScrollX, right = std::max(total - m_nScrollX, client.x);
    const int height = RowHeight();
    const size_t first = m_pRowsWindow->GetVisibleRowsBegin();
    const size_t end =
        std::min(m_pRowsWindow->GetVisibleRowsEnd(), static_cast<size_t>(m_rows.GetItemCount()));
    for (size_t row = first; row < end; ++row)
        DrawItem(dc, wxRect(left, static_cast<int>(row - first) * height, right - left, height),
                 static_cast<int>(row));
}

void CFileListCtrl::SetCurrentCell(int row, int sourceSide) {
    if (row < 0 || row >= m_rows.GetItemCount())
        return;
    m_bSourceSide = sourceSide;
    MoveCurrentRow(row);
    KeepRowInView(row);
}

void CFileListCtrl::MoveCurrentRow(int row) {
    int previous = m_nCurrentRow;
    m_nCurrentRow = row;
    RedrawRow(previous);
    RedrawRow(row);
}

wxVScrolledWindow& CFileListCtrl::RowsWindow() const {
    return *m_pRowsWindow;
}

int CFileListCtrl::RowAt(int y) const {
    int hit = y < 0 ? wxNOT_FOUND : m_pRowsWindow->VirtualHitTest(y);
    return hit != wxNOT_FOUND && hit < m_rows.GetItemCount() ? hit : -1;
}

void CFileListCtrl::OnLButtonDown(const wxPoint& point) {
    const int x = point.x + m_nScrollX, row = RowAt(point.y);
    if (x < kTagAreaWidth) {
        if (ToggleRowTag(m_rows, row))
            RedrawRow(row);
        return;
    }
    if (row < 0)
        return;
    m_bSourceSide = LeftClickSide(x, Widths(), m_bSourceSide);
    MoveCurrentRow(row);
}

void CFileListCtrl::OnRButtonDown(const wxPoint& point) {
    const int row = RowAt(point.y);
    if (row < 0)
        return;
    m_bSourceSide = RightClickSide(point.x + m_nScrollX, Widths());
    MoveCurrentRow(row);
}

std::unique_ptr<wxMenu> CFileListCtrl::CreatePopupMenu() {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_POPUP_SYNCHRONIZE, _("Synchronize"));
    menu->Append(ID_POPUP_COPY, _("Copy"));
    menu->Append(ID_POPUP_DELETE, _("Delete"));
    for (int id : {ID_POPUP_SYNCHRONIZE, ID_POPUP_COPY, ID_POPUP_DELETE})
        menu->Enable(id, false);
    return menu;
}

void CFileListCtrl::OnRButtonUp() {
    std::unique_ptr<wxMenu> menu = CreatePopupMenu();
    // The menu opens to the left of the pointer, its right edge and its top at the pointer.
    // GTK measures only a visible widget; the menu is made visible before it pops up.
    int width = 0;
    gtk_widget_show(menu->m_menu);
    gtk_widget_get_preferred_width(menu->m_menu, nullptr, &width);
    const wxPoint pointer = m_pRowsWindow->ScreenToClient(wxGetMousePosition());
    m_pRowsWindow->PopupMenu(menu.get(), pointer.x - width, pointer.y);
}

void CFileListCtrl::OnLButtonDblClk(const wxPoint& point) {
    if (DoubleClickOpens(point.x + m_nScrollX))
        OpenCurrentFile();
}

void CFileListCtrl::OpenCurrentFile() {
    if (m_nCurrentRow < 0 || m_nCurrentRow >= m_rows.GetItemCount())
        return;
    const CFileItem* item = m_rows.GetItemData(m_nCurrentRow);
    if (!item)
        return;
    std::string_view name = m_bSourceSide ? item->m_strSourceName.view() : item->m_strTargetName.view();
    if (name.empty())
        return;
    std::string path = (m_bSourceSide ? item->m_strSourceFolder : item->m_strTargetFolder).str();
    AppendBackslash(path);
    path += name;
    OpenWithDefaultApplication(path);
}

void CFileListCtrl::OnKeyDown(wxKeyEvent& event) {
    // Tab and Shift+Tab go on to the toolkit, which moves the focus to the next or previous control; so do
    // keys that the list does not use, and any key with Ctrl or Alt (they may be commands).
    const bool plain = !event.ControlDown() && !event.AltDown();
    if (!plain || event.GetKeyCode() == WXK_TAB || !OnKey(event.GetKeyCode()))
        event.Skip();
}

bool CFileListCtrl::OnKey(int keyCode) {
    int count = m_rows.GetItemCount();
    int page = std::max(1, m_pRowsWindow->GetClientSize().y / RowHeight());
    int row = m_nCurrentRow;
    switch (keyCode) {
    case WXK_UP:
        row = row < 0 ? 0 : row - 1;
        break;
    case WXK_DOWN:
        row = row + 1;
        break;
    case WXK_PAGEUP:
        row = row < 0 ? 0 : row - page;
        break;
    case WXK_PAGEDOWN:
        row = row + page;
        break;
    case WXK_HOME:
        row = 0;
        break;
    case WXK_END:
        row = count - 1;
        break;
    case WXK_LEFT:
        m_bSourceSide = 1;
        RedrawRow(m_nCurrentRow);
        return true;
    case WXK_RIGHT:
        m_bSourceSide = 0;
        RedrawRow(m_nCurrentRow);
        return true;
    case WXK_SPACE:
        if (ToggleRowTag(m_rows, m_nCurrentRow))
            RedrawRow(m_nCurrentRow);
        return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        OpenCurrentFile();
        return true;
    default:
        return false;
    }
    if (count == 0)
        return true;
    row = std::clamp(row, 0, count - 1);
    MoveCurrentRow(row);
    KeepRowInView(row);
    return true;
}

void CFileListCtrl::KeepRowInView(int row) {
    wxVScrolledWindow& rows = *m_pRowsWindow;
    const int fullRows = std::max(1, rows.GetClientSize().y / RowHeight());
    const int first = static_cast<int>(rows.GetVisibleRowsBegin());
    // Scroll as little as brings the whole row into view.
    if (row < first)
        rows.ScrollToRow(static_cast<size_t>(row));
    else if (row >= first + fullRows)
        rows.ScrollToRow(static_cast<size_t>(row - fullRows + 1));
}
