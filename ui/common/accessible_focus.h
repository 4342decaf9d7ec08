#pragma once

typedef struct _GtkWidget GtkWidget;

// Makes a text field tell assistive technologies once of taking the focus, before anything it selects.
// The toolkit tells of the focus twice: from the field's focus-in event and, when the program is next
// idle, from its focus tracker; in between the field selects its text on arriving by keyboard, and a
// screen reader that hears of the selection first takes the field for the focus without a word and then
// drops the focus events as nothing new, so the field's name goes unsaid. The focus-in report is
// stopped, and what the field selects while arriving is not reported until the tracker's report is out.
void TellFocusOnce(GtkWidget* entry);
