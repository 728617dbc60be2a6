#pragma once
// The file work of the Word outputs as the program runs it: reading the
// templates, the files and pictures put in, and writing the documents, each
// on a thread of its own while the window waits in its event loop. Where a
// piece takes longer than a moment, "MS Word Dokument vorbereiten" shows
// it; once it has taken no step for a while, the window names the place it
// waits on and lets it go on "Abbrechen".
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
