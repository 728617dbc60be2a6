#pragma once
// A whole program for a test: context with test doubles, every window created,
// folders in a temporary directory.
#include "context/AppContext.h"
#include "platform/FakeSystem.h"
#include "platform/ui/ScriptedPrompt.h"
#include "support/DocxCheck.h"
#include "word/RecordingWord.h"

#include <QTemporaryDir>
#include <memory>

namespace rendal::test {

struct TestContext {
    QTemporaryDir tmp;
    ScriptedPrompt prompt;
    FakeSystem system;
    std::unique_ptr<AppContext> ctx;
    word::RecordingWord *word = nullptr;  // owned by ctx

    explicit TestContext(bool createWindows = true)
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
    // Every document the test had the program write must open in Word.
    ~TestContext() { expectSoundDocxIn(tmp.filePath("documents/Kalvorn/Ausgabe")); }

    Forms &forms() { return ctx->forms; }
    SharedValues &shared() { return ctx->shared; }
};

} // namespace rendal::test
