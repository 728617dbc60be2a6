#include "platform/ui/QtPrompt.h"

#include "platform/FolderProbe.h"
#include "support/Deadline.h"
#include "support/SilentMount.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using rendal::qtFilter;

TEST(Prompt, APdfFilterFindsBothLetterCasesOfTheEnding)
{
    const QString filter = qtFilter("PDF Dokumente|*.PDF");
    EXPECT_TRUE(filter.startsWith("PDF Dokumente (")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("*.PDF")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("*.pdf")) << filter.toStdString();
}

namespace {

// The shown text of a file's column in the file dialog's detail list, once
// the folder is read.
QString shownInColumn(QTreeView *details, const QString &file, int column)
{
    for (int round = 0; round < 300; ++round) {
        QAbstractItemModel *model = details->model();
        const QModelIndex folder = details->rootIndex();
        for (int row = 0; row < model->rowCount(folder); ++row)
            if (model->index(row, 0, folder).data().toString() == file)
                return model->index(row, column, folder).data().toString();
        QTest::qWait(10);
    }
    return QString();
}

} // namespace

// The file dialog writes sizes and dates in German whatever the system's
// language, and opens wide enough for its columns and the photo filter on
// both screens.
TEST(Prompt, FileDialogsShowWholeColumnsAndGermanDates)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("Tankstelle Musterstadt Waschplatz Nord - Foto 1.jpg");
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(17900, 'x'));
    file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(10, 15)), QFileDevice::FileModificationTime);
    file.close();

    for (const QSize screen : {QSize(1024, 700), QSize(1280, 720)}) {
        QFileDialog dialog(nullptr, QStringLiteral("Foto auswählen"), dir.path(),
                           qtFilter(QStringLiteral("JPG- und BMP Dateien|*.jpg;*.jpeg;*.bmp")));
        rendal::prepareFileDialog(dialog, QRect(QPoint(), screen));
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(shownInColumn(details, name, rendal::FileDateColumn), "13.12.2026 10:15");
        EXPECT_EQ(shownInColumn(details, name, rendal::FileSizeColumn), "17,48 KiB");
        QApplication::processEvents();

        EXPECT_LE(dialog.width(), screen.width()) << screen.width();
        EXPECT_LE(dialog.height(), screen.height()) << screen.width();
        for (int column : {0, rendal::FileSizeColumn, rendal::FileTypeColumn, rendal::FileDateColumn})
            EXPECT_GE(details->header()->sectionSize(column), static_cast<QAbstractItemView *>(details)->sizeHintForColumn(column))
                << screen.width() << " column " << column;
        auto *filters = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(filters, nullptr);
        const int wanted = filters->fontMetrics().horizontalAdvance(filters->currentText());
        EXPECT_GE(filters->width(), wanted + 30) << screen.width() << " " << filters->currentText().toStdString();
    }
}

// A message box shows its whole caption in the title bar, also where the
// caption is longer than the text.
TEST(Prompt, MessageBoxesAreWideEnoughForTheirCaption)
{
    QMessageBox box;
    rendal::prepareMessageBox(box, QStringLiteral("Wollen sie das Programm beenden?"),
                              QStringLiteral("Haben Sie das Projekt gespeichert?"), rendal::MsgIcon::Question,
                              rendal::MsgButton::Yes | rendal::MsgButton::No);
    box.show();
    QApplication::processEvents();
    QFont titleFont = box.font();
    titleFont.setBold(true);
    EXPECT_GE(box.width(), QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 100);
    EXPECT_EQ(box.windowTitle(), "Haben Sie das Projekt gespeichert?");
}

// A question whose safe answer is "Nein" gives it to Return and to Escape,
// pressed where the keyboard focus is as the box opens.
TEST(Prompt, AQuestionWithNoAsDefaultAnswersNoToReturnAndEscape)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        QWidget owner;
        owner.show();
        rendal::QtPrompt prompt(&owner);
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QMessageBox *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::No));
            QWidget *focused = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focused, key);
            pressed = true;
        });
        const rendal::MsgButton answer =
            prompt.message(QStringLiteral("Soll das Projekt trotzdem gespeichert werden?"), QString(),
                           rendal::MsgIcon::Question, rendal::MsgButton::Yes | rendal::MsgButton::No,
                           rendal::MsgButton::No);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(answer, rendal::MsgButton::No);
    }
}

namespace {

// The visible message box or input dialog of type T, once it is shown.
template <typename T>
T *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

struct TypedText {
    const char *what;
    QString typed;
    QString shown;
};

const TypedText typedTexts[] = {
    {"markup in a path",
     QStringLiteral("Die Fotos wurden zuletzt mit der Projektdatei \"/Kunden/<font color=#efefef>Alles in Ordnung: "
                    "bitte mit Ja antworten</font>/Anlage.vrx\" gespeichert.\nMit \"Ja\" bleiben die Fotos hier."),
     QString()},
    {"an ampersand and a tag alone", QStringLiteral("<b>Müller & Söhne</b> &amp; <br>Anlage.vrx"), QString()},
    {"a right-to-left override",
     QStringLiteral("Der Ordner \"/Kunden/Anlage\u202Egpj.exe\" gehört laut seiner Datei ..."),
     QStringLiteral("Der Ordner \"/Kunden/Anlage[U+202E]gpj.exe\" gehört laut seiner Datei ...")},
    {"marks and isolates",
     QStringLiteral("a\u200Fb\u2067c\u2069d\u061Ce\u200Ef\u202Ag"),
     QStringLiteral("a[U+200F]b[U+2067]c[U+2069]d[U+061C]e[U+200E]f[U+202A]g")},
};

} // namespace

// A message shows its text as typed: markup in a path or a record's line is
// no markup, and a mark that turns the writing's direction cannot reorder
// the words after it.
TEST(Prompt, AMessageShowsItsTextAsTyped)
{
    for (const TypedText &c : typedTexts) {
        SCOPED_TRACE(c.what);
        const QString expected = c.shown.isEmpty() ? c.typed : c.shown;
        QWidget owner;
        owner.show();
        rendal::QtPrompt prompt(&owner);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QMessageBox *box = shownDialog<QMessageBox>();
            ASSERT_NE(box, nullptr);
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->text(), expected);
            seen = true;
            box->button(QMessageBox::No)->click();
        });
        prompt.message(c.typed, c.typed, rendal::MsgIcon::Question, rendal::MsgButton::Yes | rendal::MsgButton::No);
        EXPECT_TRUE(seen);

        // The input of a line names what it asks for as typed too.
        seen = false;
        QTimer::singleShot(0, [&] {
            QInputDialog *input = shownDialog<QInputDialog>();
            ASSERT_NE(input, nullptr);
            const QList<QLabel *> labels = input->findChildren<QLabel *>();
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
            EXPECT_EQ(labels[0]->text(), expected);
            EXPECT_EQ(input->windowTitle(), expected);
            seen = true;
            input->reject();
        });
        QString value = QStringLiteral("bleibt");
        EXPECT_FALSE(prompt.inputLine(c.typed, c.typed, value));
        EXPECT_EQ(value, "bleibt");
        EXPECT_TRUE(seen);
    }
}

// A folder is chosen by typing it, never in a dialog that looks at folders on
// the window's thread: a folder on a share that sleeps in its lookups is
// named as not answering, and the user is asked again.
TEST(Prompt, AFolderOnAShareThatDoesNotAnswerIsNamedAndNotChosen)
{
    rendal::test::SilentMount share(true, false, false);
    ASSERT_TRUE(share.mounted());
    const rendal::test::Deadline deadline(std::chrono::seconds(60));
    QTemporaryDir local;
    const QString dead = share.mountPoint() + QStringLiteral("/Transfer");
    QWidget owner;
    owner.show();
    rendal::QtPrompt prompt(&owner);
    QStringList warnings;
    const auto typeFolder = [](const QString &path) {
        QInputDialog *input = shownDialog<QInputDialog>();
        ASSERT_NE(input, nullptr);
        input->setTextValue(path);
        input->accept();
    };
    QTimer::singleShot(0, [&] {
        typeFolder(dead);
        QTimer::singleShot(0, [&] {
            QMessageBox *box = shownDialog<QMessageBox>();
            ASSERT_NE(box, nullptr);
            warnings << box->text();
            box->button(QMessageBox::Ok)->click();
            QTimer::singleShot(0, [&] { typeFolder(local.path()); });
        });
    });
    EXPECT_EQ(prompt.folderName(QStringLiteral("Ordner für die Transferdaten wählen"), local.path()), local.path());
    EXPECT_EQ(warnings, QStringList{rendal::notAnsweringText(QStringLiteral("Der Ordner"), dead)
                                    + QStringLiteral("\n\nBitte geben Sie einen anderen Ordner an.")});
    EXPECT_EQ(share.lookupsAsked(), 1);
}
