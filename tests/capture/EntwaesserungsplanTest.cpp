/*
 * Drives the drainage plan window through its click handlers, with scripted answers in place of
 * the file and print dialogs. A chosen file goes from those answers into the shared attachment
 * path and the viewer, and closing the window then sets tick 9. Each test has its own context and
 * writes its plans to that context's temporary folder.
 */
#include "capture/Entwaesserungsplan.h"
#include "CaptureTestSupport.h"

#include "capture/DocumentViewer.h"
#include "state/Attachments.h"

#include <QAction>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

class Entwaesserungsplan : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TEntwasserungsplanForm *f = t.forms().EntwasserungsplanForm;

    QString plan(const QString &name, const char *format)
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = t.tmp.filePath(name);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }
};

} // namespace

TEST_F(Entwaesserungsplan, MenuEntries)
{
    EXPECT_EQ(f->windowTitle(), "Entwässerungsplan");
    EXPECT_EQ(f->Lgeplanhinzuggen1->text().remove('&'), "Entwässerungsplan hinzufügen");
    EXPECT_EQ(f->Zeichnen1->text().remove('&'), "Entwässerungsschema erstellen");
    EXPECT_EQ(f->Drucken1->text().remove('&'), "Drucken");
    EXPECT_EQ(f->Schlieen1->text().remove('&'), "Schließen");
}

TEST_F(Entwaesserungsplan, AddedPlanIsShownAndTicksOnClose)
{
    f->AbbrechenButtonClick();
    EXPECT_FALSE(test::hasDoneTick(t, 9));

    f->Lgeplanhinzuggen1Click();  // cancelled
    EXPECT_TRUE(t.shared().attachments.drainagePlanFile.isEmpty());

    // The upper-case suffix must be accepted and kept in the stored path; the image format is
    // passed to save separately.
    const QString png = plan("Plan.PNG", "PNG");
    t.prompt.fileAnswers = {png};
    f->Lgeplanhinzuggen1Click();
    EXPECT_EQ(t.shared().attachments.drainagePlanFile, png);
    EXPECT_EQ(f->WebBrowser1->location(), png);
    EXPECT_EQ(f->WebBrowser1->pageCount(), 1);
    f->AbbrechenButtonClick();
    EXPECT_TRUE(test::hasDoneTick(t, 9));
}

// TIFF plans need the image format plugins the bootstrap installs.
TEST_F(Entwaesserungsplan, TiffPlanIsShown)
{
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("tiff"));
    t.prompt.fileAnswers = {plan("Lageplan.TIF", "TIFF")};
    f->Lgeplanhinzuggen1Click();
    EXPECT_EQ(f->WebBrowser1->pageCount(), 1);
}

TEST_F(Entwaesserungsplan, PrintingNothingSaysNothing)
{
    // A print dialog would use up this queued answer, so finding it still there shows that none
    // was opened.
    t.prompt.printAnswers = {t.tmp.filePath("out.pdf")};
    f->Button1Click();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(t.prompt.printAnswers.size(), 1u);  // no print dialog for an empty view
}
