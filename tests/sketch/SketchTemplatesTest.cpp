#include "sketch/SketchTable.h"
#include "word/DocxContents.h"

#include <gtest/gtest.h>

using namespace rendal;

// The build writes every sketch template into "Skizzen" of the program folder;
// each holds exactly the fields its row writes, plus plant and site.
TEST(SketchTemplates, EachHoldsExactlyItsRowsFields)
{
    for (const sketch::Row &row : sketch::rows()) {
        const QString path = QStringLiteral(RENDAL_PROGRAM_DIR "/Skizzen/") + row.templateFileName();
        SCOPED_TRACE(path.toStdString());
        const word::DocxContents contents = word::readDocxContents(path);
        QStringList expected{QStringLiteral("Anlage"), QStringLiteral("Standort")};
        for (const sketch::Field &f : row.fields)
            expected << f.name();
        expected.sort();
        QStringList found = contents.texts.keys();
        found.sort();
        EXPECT_EQ(found, expected);
        EXPECT_TRUE(contents.checks.isEmpty());
    }
}
