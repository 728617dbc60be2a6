#pragma once
// The project file's value lines bound to the program's windows: each line's
// source in the line table names a control ("Form.Control",
// "Form.Frame.Control") or a shared value ("@Name"); gathering and applying go
// through that table only.
#include "project/ProjectFile.h"

class QObject;

namespace rendal {
struct AppContext;
}

namespace rendal::project {

// The control a line's source names, or nullptr (shared values and fixed lines).
QObject *lineControl(AppContext &ctx, int line);
// Whether the source of a line exists in the program, as a control of the kind
// its encoding needs or as a shared value.
bool lineResolves(AppContext &ctx, int line);

// The encoded text of line n as the save writes it.
QString gatherLine(AppContext &ctx, int line);
std::array<QString, ValueLineCount> gatherLines(AppContext &ctx);

// Puts a decoded value into line n's control or shared value: setting a text
// or check state that differs runs the control's handler, setting an item
// index runs none; an index outside the list selects nothing.
void applyLine(AppContext &ctx, int line, const Value &value);

// Applies the checked file's lines of one pass in ascending order: pass 1 the
// lines that are not held, then the typed texts of their lists; pass 2 the
// held ones.
void applyPass(AppContext &ctx, const Checked &checked, int pass);

// The sections as the save writes them, gathered from their windows and
// shared values; a list's typed text where it is not the item that the
// list's line in `lines` names.
Sections gatherSections(AppContext &ctx, const std::array<QString, ValueLineCount> &lines);
// Puts the checked file's sections into their windows and shared values; a
// section the file lacks leaves its targets as they are, a key it lacks gives
// the key's default. Attachment names become paths in the project folder
// (photo root + project file name), so both must be set before. The typed
// texts of lists wait for the value lines that choose their items.
void applySections(AppContext &ctx, const Sections &sections);
// Puts the typed text the file keeps for a list that takes typed text into
// that list, over the item its value line chose; runs no handler.
void applyListTexts(AppContext &ctx, const Sections &sections);
// The whole file as the save writes it: the gathered lines, then the sections.
QByteArray composeProject(AppContext &ctx);

} // namespace rendal::project
