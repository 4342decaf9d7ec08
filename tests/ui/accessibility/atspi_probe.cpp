// Reads a running program through the accessibility bus, as a screen reader does, and answers commands
// given one a line on standard input; each answer ends with a line "end".
//
// Usage: quendril_atspi_probe PID
//   tree          every object under the program's application, one a line, indented by depth:
//                 role | name | states | interfaces | text; a table's cells are left out (see cells)
//   cells         the first table: "rows R columns C", each column header as "header C | name |
//                 description", then one line per row, the five cell texts and "checked" or "checkable"
//                 for the first cell, separated by " | "
//   events        the events seen since the last "events": type | detail1 | detail2 | source role |
//                 source name, and for a cell source its row and column
//   focus         the object last announced as focused: role | name, and for a cell its row and column
//   current       the first table's selected cell: role | name @ row R column C | states
//   press NAME    does the first action of the first push button named NAME: "pressed" or "no button"
//   actions R C   the actions of the first table's cell at row R, column C: one name a line
//   act R C       does the first action of that cell: "done" or "no action"
//   description R C   that cell's description
//   describe ROLE | NAME   the description of the first object with that role and name, or "none"
//
// It prints "ready" once it has found the program and listens for its events.

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

AtspiAccessible* g_app = nullptr;
std::vector<std::string> g_events;
std::string g_focus = "none";

std::string Take(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\t')
            c = ' ';
    return text;
}

std::string RoleName(AtspiAccessible* object) {
    return Take(atspi_accessible_get_role_name(object, nullptr));
}

std::string Name(AtspiAccessible* object) {
    return OneLine(Take(atspi_accessible_get_name(object, nullptr)));
}

std::string States(AtspiAccessible* object) {
    AtspiStateSet* set = atspi_accessible_get_state_set(object);
    GArray* states = atspi_state_set_get_states(set);
    std::string result;
    GEnumClass* names = static_cast<GEnumClass*>(g_type_class_ref(ATSPI_TYPE_STATE_TYPE));
    for (guint i = 0; i < states->len; ++i) {
        GEnumValue* value = g_enum_get_value(names, g_array_index(states, AtspiStateType, i));
        if (!result.empty())
            result += ',';
        result += value ? value->value_nick : "?";
    }
    g_type_class_unref(names);
    g_array_free(states, TRUE);
    g_object_unref(set);
    return result;
}

bool HasState(AtspiAccessible* object, AtspiStateType state) {
    AtspiStateSet* set = atspi_accessible_get_state_set(object);
    bool has = atspi_state_set_contains(set, state);
    g_object_unref(set);
    return has;
}

std::string Interfaces(AtspiAccessible* object) {
    GArray* interfaces = atspi_accessible_get_interfaces(object);
    std::string result;
    for (guint i = 0; interfaces && i < interfaces->len; ++i) {
        if (!result.empty())
            result += ',';
        result += g_array_index(interfaces, gchar*, i);
        g_free(g_array_index(interfaces, gchar*, i));
    }
    if (interfaces)
        g_array_free(interfaces, TRUE);
    return result;
}

std::string Text(AtspiAccessible* object) {
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (!text)
        return "";
    gint count = atspi_text_get_character_count(text, nullptr);
    std::string result = OneLine(Take(atspi_text_get_text(text, 0, count, nullptr)));
    g_object_unref(text);
    return result;
}

// " @ row R column C" for a table cell.
std::string CellPosition(AtspiAccessible* object) {
    AtspiTableCell* cell = atspi_accessible_get_table_cell(object);
    if (!cell)
        return "";
    gint row = -1, column = -1;
    atspi_table_cell_get_position(cell, &row, &column, nullptr);
    g_object_unref(cell);
    return " @ row " + std::to_string(row) + " column " + std::to_string(column);
}

void DumpTree(AtspiAccessible* object, int depth) {
    std::cout << std::string(static_cast<size_t>(depth) * 2, ' ') << RoleName(object) << " | " << Name(object)
              << " | " << States(object) << " | " << Interfaces(object) << " | " << Text(object) << "\n";
    if (HasState(object, ATSPI_STATE_MANAGES_DESCENDANTS))
        return;
    gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr)) {
            DumpTree(child, depth + 1);
            g_object_unref(child);
        }
    }
}

AtspiAccessible* FindTable(AtspiAccessible* object) {
    if (AtspiTable* table = atspi_accessible_get_table_iface(object)) {
        g_object_unref(table);
        return static_cast<AtspiAccessible*>(g_object_ref(object));
    }
    gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
        if (!child)
            continue;
        AtspiAccessible* found = FindTable(child);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

AtspiAccessible* FindObject(AtspiAccessible* object, const std::string& role, const std::string& name) {
    if (RoleName(object) == role && Name(object) == name)
        return static_cast<AtspiAccessible*>(g_object_ref(object));
    if (HasState(object, ATSPI_STATE_MANAGES_DESCENDANTS))
        return nullptr;
    gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
        if (!child)
            continue;
        AtspiAccessible* found = FindObject(child, role, name);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

void Press(const std::string& name) {
    AtspiAccessible* button = FindObject(g_app, "push button", name);
    AtspiAction* action = button ? atspi_accessible_get_action_iface(button) : nullptr;
    std::cout << (action && atspi_action_do_action(action, 0, nullptr) ? "pressed" : "no button") << "\n";
    if (action)
        g_object_unref(action);
    if (button)
        g_object_unref(button);
}

void DumpCells() {
    AtspiAccessible* object = FindTable(g_app);
    if (!object) {
        std::cout << "no table\n";
        return;
    }
    AtspiTable* table = atspi_accessible_get_table_iface(object);
    gint rows = atspi_table_get_n_rows(table, nullptr), columns = atspi_table_get_n_columns(table, nullptr);
    std::cout << "rows " << rows << " columns " << columns << "\n";
    for (gint column = 0; column < columns; ++column) {
        AtspiAccessible* header = atspi_table_get_column_header(table, column, nullptr);
        std::cout << "header " << column << " | " << (header ? Name(header) : "") << " | "
                  << OneLine(Take(atspi_table_get_column_description(table, column, nullptr))) << "\n";
        if (header)
            g_object_unref(header);
    }
    for (gint row = 0; row < rows; ++row) {
        std::string line;
        std::string tag;
        for (gint column = 0; column < columns; ++column) {
            AtspiAccessible* cell = atspi_table_get_accessible_at(table, row, column, nullptr);
            if (!cell) {
                line += column ? " | ?" : "?";
                continue;
            }
            line += (column ? " | " : "") + Name(cell);
            if (column == 0)
                tag = HasState(cell, ATSPI_STATE_CHECKED)     ? "checked"
                      : HasState(cell, ATSPI_STATE_CHECKABLE) ? "checkable"
                                                              : "";
            g_object_unref(cell);
        }
        std::cout << line << " | " << tag << "\n";
    }
    g_object_unref(table);
    g_object_unref(object);
}

// The first table's cell at "R C".
AtspiAccessible* CellAt(const std::string& position) {
    int row = -1, column = -1;
    if (std::sscanf(position.c_str(), "%d %d", &row, &column) != 2)
        return nullptr;
    AtspiAccessible* object = FindTable(g_app);
    AtspiTable* table = object ? atspi_accessible_get_table_iface(object) : nullptr;
    AtspiAccessible* cell = table ? atspi_table_get_accessible_at(table, row, column, nullptr) : nullptr;
    if (table)
        g_object_unref(table);
    if (object)
        g_object_unref(object);
    return cell;
}

void CellActions(const std::string& position, bool act) {
    AtspiAccessible* cell = CellAt(position);
    AtspiAction* action = cell ? atspi_accessible_get_action_iface(cell) : nullptr;
    const gint count = action ? atspi_action_get_n_actions(action, nullptr) : 0;
    if (act)
        std::cout << (count > 0 && atspi_action_do_action(action, 0, nullptr) ? "done" : "no action") << "\n";
    else
        for (gint i = 0; i < count; ++i)
            std::cout << Take(atspi_action_get_action_name(action, i, nullptr)) << "\n";
    if (action)
        g_object_unref(action);
    if (cell)
        g_object_unref(cell);
}

std::string Describe(AtspiAccessible* object) {
    if (!object)
        return "none";
    return RoleName(object) + " | " + Name(object) + CellPosition(object);
}

void OnEvent(AtspiEvent* event, void*) {
    std::string type = event->type ? event->type : "";
    std::string line = type + " | " + std::to_string(event->detail1) + " | " +
                       std::to_string(event->detail2) + " | " + Describe(event->source);
    if (G_VALUE_HOLDS_OBJECT(&event->any_data)) {
        if (auto* other = ATSPI_ACCESSIBLE(g_value_get_object(&event->any_data)))
            line += " | " + Describe(other);
    }
    g_events.push_back(line);
    if (type == "object:state-changed:focused" && event->detail1)
        g_focus = Describe(event->source);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

AtspiAccessible* FindApplication(int pid) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        gint count = atspi_accessible_get_child_count(desktop, nullptr);
        for (gint i = 0; i < count; ++i) {
            AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (app && atspi_accessible_get_process_id(app, nullptr) == static_cast<guint>(pid)) {
                g_object_unref(desktop);
                return app;
            }
            if (app)
                g_object_unref(app);
        }
        g_object_unref(desktop);
        g_usleep(50000);
    }
    return nullptr;
}

gboolean OnCommand(GIOChannel* channel, GIOCondition, gpointer loop) {
    gchar* raw = nullptr;
    if (g_io_channel_read_line(channel, &raw, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return FALSE;
    }
    std::string command = Take(raw);
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
        command.pop_back();
    // Every answer comes from the program itself, as it is now. A question to the program first brings in
    // every event it sent before answering, since the bus keeps the order of one sender's messages.
    atspi_accessible_clear_cache(g_app);
    atspi_accessible_get_child_count(g_app, nullptr);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (command == "tree")
        DumpTree(g_app, 0);
    else if (command == "cells")
        DumpCells();
    else if (command == "events") {
        for (const std::string& event : g_events)
            std::cout << event << "\n";
        g_events.clear();
    } else if (command == "current") {
        AtspiAccessible* table = FindTable(g_app);
        AtspiSelection* selection = table ? atspi_accessible_get_selection_iface(table) : nullptr;
        AtspiAccessible* cell =
            selection ? atspi_selection_get_selected_child(selection, 0, nullptr) : nullptr;
        std::cout << (cell ? Describe(cell) + " | " + States(cell) : "none") << "\n";
        for (GObject* object : {G_OBJECT(cell), G_OBJECT(selection), G_OBJECT(table)})
            if (object)
                g_object_unref(object);
    } else if (command.rfind("press ", 0) == 0)
        Press(command.substr(6));
    else if (command.rfind("actions ", 0) == 0)
        CellActions(command.substr(8), false);
    else if (command.rfind("description ", 0) == 0) {
        AtspiAccessible* cell = CellAt(command.substr(12));
        std::cout << (cell ? OneLine(Take(atspi_accessible_get_description(cell, nullptr))) : "no cell")
                  << "\n";
        if (cell)
            g_object_unref(cell);
    } else if (command.rfind("describe ", 0) == 0) {
        const std::string what = command.substr(9);
        const size_t bar = what.find(" | ");
        AtspiAccessible* object =
            bar == std::string::npos ? nullptr : FindObject(g_app, what.substr(0, bar), what.substr(bar + 3));
        std::cout << (object ? OneLine(Take(atspi_accessible_get_description(object, nullptr))) : "none")
                  << "\n";
        if (object)
            g_object_unref(object);
    } else if (command.rfind("act ", 0) == 0)
        CellActions(command.substr(4), true);
    else if (command == "focus")
        std::cout << g_focus << "\n";
    else
        std::cout << "unknown command " << command << "\n";
    std::cout << "end" << std::endl;
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: quendril_atspi_probe PID\n", stderr);
        return 2;
    }
    if (atspi_init() > 1) {
        std::fputs("no accessibility bus\n", stderr);
        return 1;
    }
    g_app = FindApplication(std::atoi(argv[1]));
    if (!g_app) {
        std::fputs("the program is not on the accessibility bus\n", stderr);
        return 1;
    }
    // Every answer comes from the program itself, as it is now.
    AtspiEventListener* listener = atspi_event_listener_new(OnEvent, nullptr, nullptr);
    for (const char* type :
         {"object:row-inserted", "object:row-deleted", "object:state-changed:checked",
          "object:state-changed:focused", "object:state-changed:selected", "object:state-changed:sensitive",
          "object:active-descendant-changed", "object:visible-data-changed", "object:model-changed",
          "object:property-change:accessible-name", "object:text-changed:insert", "object:selection-changed",
          "window:activate", "object:state-changed:showing", "object:property-change:accessible-description",
          "object:text-caret-moved", "object:text-selection-changed", "object:state-changed:expanded"})
        atspi_event_listener_register(listener, type, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnCommand, loop);
    std::cout << "ready" << std::endl;
    g_main_loop_run(loop);
    g_io_channel_unref(input);
    g_main_loop_unref(loop);
    g_object_unref(listener);
    g_object_unref(g_app);
    return 0;
}
