# Run by scripts/listen-with-orca.sh with Orca running: what Orca says, driven by keys alone, of a folder
# box, a comparison's end, a row's tag, the confirm dialogs, a question, the About box and the help page.
# Each key waits for what Orca says of the one before, or after a dialog closes for its window to go, so
# that a loaded machine only slows the run. The functions are the script's (see there).
tree=$work/tree
mkdir -p "$tree/src" "$tree/dst"
printf 'new\n' >"$tree/src/newer.txt"
printf 'old\n' >"$tree/dst/newer.txt"
touch -d "2026-06-01 10:00" "$tree/src/newer.txt"
touch -d "2026-01-01 10:00" "$tree/dst/newer.txt"
printf 'same\n' >"$tree/src/same.txt"
cp -p "$tree/src/same.txt" "$tree/dst/same.txt"
printf 'only\n' >"$tree/src/only.txt"
printf 'gone\n' >"$tree/dst/gone.txt"
frame="Quendril - Compare and Synchronize Folders"
LISTEN_KEY_PAUSE=0.3

hear "$frame" 60

step "Arriving in the folder boxes: each name once"
k shift+Tab
hear "Compared files"
k Tab
hear "The folder whose files are compared with the target folder."
heard_once "Source path"
t "$tree/src"
step "Tab to the target box"
k Tab
hear "The folder whose files are compared with the source folder."
heard_once "Target path"
t "$tree/dst"

step "F5: the comparison's end"
k F5
hear "Comparison finished: 4 files, 3 differ" 60

step "F8: the first row that differs, tagged"
k F8
hear -x "checked"
step "Space: untagged"
k space
hear -x "not checked"
step "Space: tagged again"
k space
hear -x "checked"

step "Synchronize: its counts as it opens"
k alt+f
hear "File menu"
k s
hear "Confirm Synchronize dialog"
hear "2 files to copy from source to target: "
hear "1 file to copy from target to source: "
k Escape
gone "Confirm Synchronize"

step "Delete Tagged Files: its counts as it opens"
k alt+f
hear "File menu"
k Down Down
hear "Delete Tagged Files"
k Return
hear "Confirm Deletions dialog"
hear "2 files to delete from source: not checked"
hear "1 file to delete from target: not checked"
step "Tick the source side and the confirmation, OK: the question as it opens"
k Tab Tab space Tab Tab space shift+Tab shift+Tab shift+Tab shift+Tab
hear "OK push button"
k Return
hear "to the Trash?"
step "No: nothing deleted, and a message says so"
k Escape
hear "File operation aborted!"
k Return
gone Quendril

step "About: its text as it opens"
k alt+h
hear "Help menu"
k a
hear "About Quendril dialog"
hear "Quendril Version 1.1 - Interim Release"
k Escape
gone "About Quendril"

step "Help, Say All: the whole page, headings included"
k F1
hear "Quendril Help read only text"
k KP_Add
hear "say all: 'Comparing" 60
hear "say all: 'Keys" 60
hear "Quendril remembers your folders" 60
hear "say all ends" 60
step "Help, Ctrl+Home and Down: line by line"
k ctrl+Home Down Down
hear -x "Quendril compares two folder trees, a Source and a Target, and brings them into step"
k Escape
gone "Quendril Help"
