#pragma once
// The file work of the Word outputs as the program runs it: a document's
// reads of its template and of the files and pictures put in, and its write,
// on one thread of its own while the window waits in its event loop for each
// piece. Where a piece takes longer than a moment, "MS Word Dokument
// vorbereiten" shows it; once it has taken no step for a while, the window
// names the place it waits on and lets the document's work go on
// "Abbrechen": the document is then neither read on nor written.
#include "word/DocxWord.h"

#include <memory>

namespace rendal {

struct AppContext;
class System;

// The program's word processor: the .docx layer, asking `system` (the
// program's own by default) for the output folder and the document's opener,
// with its file work held apart from the windows of `ctx`.
std::unique_ptr<word::DocxWord> heldDocuments(AppContext &ctx, System &system);
std::unique_ptr<word::DocxWord> heldDocuments(AppContext &ctx);

} // namespace rendal
