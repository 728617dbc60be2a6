#pragma once
// A report run for tests: the recording word processor knows the fields of
// the one-trap template, the shared texts are the defaults, and the progress
// dialog is shown as the report options' button shows it.
#include "report/Druck2.h"
#include "widgets/ProgressDialog.h"
#include "capture/Ordnungspruefung.h"
#include "report/Berichtsfelder.h"
#include "report/Pruefbericht.h"
#include "support/TestContext.h"
#include "support/WrittenDocuments.h"
#include "state/Paths.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace rendal::test {


// Remembers where the progress bar stood when the document was shown.
struct ShowingWord : word::RecordingWord {
    ProgressDialog *progress = nullptr;
    int positionWhenShown = -1;
    QString MakeVisible(const QString &title = QString()) override
    {
        positionWhenShown = progress->position();
        return RecordingWord::MakeVisible(title);
    }
};

// A context whose word processor knows the fields of the one-trap template.
struct Report {
    TestContext t;
    ShowingWord *word;
    ProgressDialog *progress;

    explicit Report(QStringList lacking = {})
    {
        auto w = std::make_unique<ShowingWord>();
        word = w.get();
        t.ctx->word = std::move(w);
        progress = t.forms().Drucken2->JvProgressDialog1;
        word->progress = progress;
        QSet<QString> known;
        for (const QString &name : reportTemplateFieldNames(1))
            if (!lacking.contains(name)) {
                known.insert(name);
                if (findReportField(name)->kind == ReportFieldKind::Check)
                    word->knownChecks.insert(name);
            }
        word->knownFields = known;
        SharedValues &s = t.shared();
        s.paths.templateFolder = QStringLiteral("/vorlagen");
        s.paths.reportTemplateFile = QStringLiteral("/BerichtSoloHV.docx");
        s.ratings.defectClassTexts = {QStringLiteral("geringfügiger Mangel"), QStringLiteral("erheblicher Mangel"),
                              QStringLiteral("gefährlicher Mangel")};
        s.ratings.deadlineTexts = {QStringLiteral("1 Monat"), QStringLiteral("3 Monate"), QStringLiteral("6 Monate"),
                           QStringLiteral("max. 5 Jahre")};
    }
    // As the report options' button: progress shown, then the report.
    void run()
    {
        progress->showProgress();
        generateInspectionReport(*t.ctx);
    }
    TOrdnungspruefungForm &order() { return *t.forms().OrdnungspruefungForm; }
};

inline void expectRestored(const Report &r)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(r.progress->isVisible());
    EXPECT_EQ(r.progress->position(), 0);
}

} // namespace rendal::test
