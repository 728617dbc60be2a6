#pragma once
// A program for a benchmark: every window created, the real Word layer, and a
// system double whose folders lie in a temporary directory and that knows a
// word processor for ".docx" but opens nothing (it records what it was asked
// to open).
#include "context/AppContext.h"
#include "platform/FakeSystem.h"
#include "platform/ui/ScriptedPrompt.h"
#include "state/Paths.h"
#include "report/DocumentFiles.h"

#include <QTemporaryDir>
#include <memory>

namespace rendal::bench {

struct BenchProgram {
    QTemporaryDir tmp;
    FakeSystem system;
    ScriptedPrompt prompt;
    std::unique_ptr<AppContext> ctx;

    explicit BenchProgram(const QString &programFolder)
    {
        system.folders[CSIDL_APPDATA] = tmp.filePath("appdata");
        system.folders[CSIDL_COMMON_APPDATA] = tmp.filePath("commonappdata");
        system.folders[CSIDL_COMMON_DOCUMENTS] = tmp.filePath("documents");
        system.programs[".docx"] = QStringLiteral("LibreOffice Writer");
        system.program = programFolder + '/';
        ctx = std::make_unique<AppContext>(prompt, system);
        ctx->forms.createAll(*ctx);
        ctx->word = heldDocuments(*ctx, system);
        ctx->shared.paths.templateFolder = programFolder;
    }
};

} // namespace rendal::bench
