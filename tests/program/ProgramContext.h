#pragma once
// A whole program for a test or a tool beside the program (a benchmark, a
// helper program a test starts): context with test doubles, every window
// created, folders in a temporary directory. Checks nothing and needs no test
// framework; the tests' own context (support/TestContext.h) checks what it wrote.
#include "context/AppContext.h"
#include "platform/FakeSystem.h"
#include "platform/ui/ScriptedPrompt.h"
#include "report/DocumentFiles.h"
#include "word/RecordingWord.h"

#include <QTemporaryDir>
#include <memory>

namespace rendal::test {

struct ProgramContext {
    QTemporaryDir tmp;
    ScriptedPrompt prompt;
    FakeSystem system;
    std::unique_ptr<AppContext> ctx;
    word::RecordingWord *word = nullptr;  // owned by ctx

    explicit ProgramContext(bool createWindows = true)
    {
        system.folders[CSIDL_APPDATA] = tmp.filePath("appdata");
        system.folders[CSIDL_COMMON_APPDATA] = tmp.filePath("commonappdata");
        system.folders[CSIDL_COMMON_DOCUMENTS] = tmp.filePath("documents");
        system.program = QStringLiteral(RENDAL_PROGRAM_DIR "/");
        ctx = std::make_unique<AppContext>(prompt, system);
        auto recording = std::make_unique<word::RecordingWord>();
        word = recording.get();
        ctx->word = std::move(recording);
        if (createWindows)
            ctx->forms.createAll(*ctx);
    }

    // The program's own .docx layer in place of the test double, its file
    // work held apart from the window as the program holds it. Whatever the
    // test held of the double is gone with it.
    word::DocxWord &useDocxWord()
    {
        auto documents = heldDocuments(*ctx, system);
        word::DocxWord &held = *documents;
        ctx->word = std::move(documents);
        word = nullptr;
        return held;
    }

    // Where the program writes its documents.
    QString documentFolder() const { return tmp.filePath("documents/Kalvorn/Ausgabe"); }

    Forms &forms() { return ctx->forms; }
    SharedValues &shared() { return ctx->shared; }
};

} // namespace rendal::test
