// Photos in the project folder: kept at any size, never written empty, a save
// cut short at any moment leaving one consistent project, special files read
// as missing photos, and an open let go leaving the photos shown as they were.
#include "project/ProjektOeffnen.h"
#include "project/ProjektSpeichern.h"

#include "app/Hauptfenster.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "capture/PictureBox.h"
#include "platform/HeldRun.h"
#include "platform/ui/Events.h"
#include "project/ProjectFolder.h"
#include "project/Transfer.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "support/Deadline.h"
#include "support/ExifJpeg.h"
#include "support/HeldWindow.h"
#include "support/SilentMount.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QDirIterator>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;
using namespace rendal::project;

namespace {

struct Program : test::TestContext {
    Program(QString root = {})
    {
        shared().paths.photoRoot = root.isEmpty() ? tmp.filePath(QStringLiteral("Fotos/")) : root;
    }
    TForm1 *main() { return forms().Form1; }
    TBilderForm *photos() { return forms().BilderForm; }
    QString folder(const QString &name) { return shared().paths.photoRoot + name; }
    void import(int k, const QString &file)
    {
        prompt.fileAnswers = {file};
        photos()->ImageClick(k);
        photos()->waitForImports();
    }
    void saveAs(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        runHandler(prompt, [this] { main()->Speichern1Click(); });
    }
    void saveAgain() { main()->Neu1->trigger(); }
    void open(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        main()->menuItem("Laden1")->trigger();
    }
};

QByteArray encoded(const QImage &picture, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

QImage flat(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

bool baselineJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8") && bytes.contains(QByteArray("\xFF\xC0", 2)) &&
           !bytes.contains(QByteArray("\xFF\xC2", 2));
}

// Every file below a folder with its bytes; "" for the folder itself missing.
std::map<QString, QByteArray> tree(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = test::content(path);
    }
    return files;
}

// The hidden entries of a folder but a project folder's record of its file.
QStringList hiddenEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                            .filter(QRegularExpression(QStringLiteral("^\\.")));
    names.removeAll(QStringLiteral(".~rendal-projektdatei"));
    return names;
}

} // namespace

// A 108-megapixel photo, far above Qt's allocation limit for one decoded
// picture: kept as its own bytes, so the save needs no full-size decode.
TEST(ProjectPhotos, AHugePhotoIsKeptWholeAndOpensAgain)
{
    Program t;
    // One bit a pixel while it is made; a flat orange JPEG of well under 1 MB.
    QImage picture(12000, 9000, QImage::Format_Mono);
    picture.setColorTable({qRgb(230, 120, 20), qRgb(230, 120, 20)});
    picture.fill(0);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setOptimizedWrite(true);
        ASSERT_TRUE(writer.write(picture));
    }
    picture = QImage();
    ASSERT_LT(jpeg.size(), 1024 * 1024);
    test::writeFile(t.tmp.filePath("Kamera/gross.jpg"), jpeg, QDateTime::currentDateTime());
    const int limit = QImageReader::allocationLimit();

    t.import(1, t.tmp.filePath("Kamera/gross.jpg"));
    ASSERT_TRUE(t.photos()->hasPhoto(1)) << t.prompt.lastText().toStdString();
    t.saveAs(t.tmp.filePath("Gross.vrx"));
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    EXPECT_EQ(QImageReader::allocationLimit(), limit);

    const QString full = t.folder("Gross.vrx") + "/Full_0001.jpg";
    EXPECT_EQ(QImageReader(full).size(), QSize(12000, 9000));
    EXPECT_EQ(test::content(full), jpeg);
    QImageReader preview(full);
    preview.setScaledSize(QSize(480, 360));
    const QImage small = preview.read();
    ASSERT_EQ(small.size(), QSize(480, 360));
    const QColor c = small.pixelColor(240, 180);
    EXPECT_NEAR(c.red(), 230, 12);
    EXPECT_NEAR(c.green(), 120, 12);
    EXPECT_NEAR(c.blue(), 20, 12);
    for (const QFileInfo &f : QDir(t.folder("Gross.vrx")).entryInfoList(QDir::Files | QDir::Hidden))
        EXPECT_GT(f.size(), 0) << f.fileName().toStdString();

    Program reader(t.shared().paths.photoRoot);
    reader.open(t.tmp.filePath("Gross.vrx"));
    EXPECT_TRUE(reader.photos()->hasPhoto(1)) << reader.prompt.lastText().toStdString();
    EXPECT_EQ(reader.photos()->photos[0].size, QSize(12000, 9000));
    EXPECT_EQ(QImage::fromData(reader.photos()->photos[0].printCopy).size(), QSize(320, 240));
}

// The full-size copy is the file itself only where every reader shows it as
// this program does; anything else is encoded once, as a baseline JPEG
// without orientation, and keeps its size (turned upright where the camera
// turned it).
TEST(ProjectPhotos, TheFullSizeCopyIsTheFileOrItsOneEncoding)
{
    const QImage colour = flat({640, 480}, QColor(40, 90, 200));
    const QByteArray baseline = encoded(colour, "jpeg");
    struct Case {
        const char *what;
        QByteArray file;
        bool ownBytes;
        QSize size{640, 480}, preview{480, 360};
    } cases[] = {
        {"baseline colour", baseline, true},
        {"baseline grey", encoded(colour.convertToFormat(QImage::Format_Grayscale8), "jpeg"), true},
        {"orientation 1", test::withExifOrientation(baseline, 1), true},
        {"orientation 6", test::withExifOrientation(baseline, 6), false, {480, 640}, {270, 360}},
        {"progressive", encoded(colour, "jpeg", true), false},
        {"bitmap", encoded(colour, "bmp"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keepsOwnBytes(c.file), c.ownBytes);
        QString error;
        const Photo photo = importPhoto(c.file, &error);
        ASSERT_FALSE(photo.isNull()) << error.toStdString();
        EXPECT_EQ(photo.size, c.size);
        if (c.ownBytes) {
            EXPECT_EQ(photo.encoded, c.file);
        } else {
            EXPECT_TRUE(baselineJpeg(photo.encoded));
            EXPECT_FALSE(photo.encoded.contains("Exif"));
            EXPECT_TRUE(keepsOwnBytes(photo.encoded));
        }
        EXPECT_EQ(QImage::fromData(photo.printCopy).size(), QSize(320, 240));
        EXPECT_EQ(photo.preview.size(), c.preview);
    }
    EXPECT_FALSE(keepsOwnBytes("kein Bild"));
    EXPECT_FALSE(keepsOwnBytes(baseline.left(baseline.size() / 20)));
}

// A photo whose copy would be empty or no JPEG is named, and the save fails
// as any failed save does: the project keeps its file and folder.
TEST(ProjectPhotos, ASaveNeverWritesAnEmptyOrUndecodableCopy)
{
    for (const QByteArray &bad : {QByteArray(), QByteArray("kein JPEG")}) {
        Program t;
        t.photos()->setPhoto(2, decodePhoto(encoded(flat({64, 48}, Qt::red), "jpeg")));
        t.saveAs(t.tmp.filePath("Anlage.vrx"));
        ASSERT_TRUE(t.prompt.messages.empty());
        const QByteArray file = test::content(t.tmp.filePath("Anlage.vrx"));
        const auto folder = tree(t.folder("Anlage.vrx"));

        t.photos()->setPhoto(3, decodePhoto(encoded(flat({64, 48}, Qt::blue), "jpeg")));
        t.photos()->photos[2].encoded = bad;
        if (bad.isEmpty())  // an empty photo counts as none: its print copy is the one to fail
            t.photos()->photos[2] = {QByteArray("x"), QImage(), QSize(64, 48), QByteArray()};
        t.saveAgain();
        ASSERT_EQ(t.prompt.messages.size(), 1u);
        const QString text = t.prompt.messages[0].text;
        EXPECT_TRUE(text.startsWith("Das Projekt wurde nicht gespeichert. In den Fotoordner \"" +
                                    QDir::toNativeSeparators(t.folder("Anlage.vrx")) + "\""))
            << text.toStdString();
        EXPECT_TRUE(text.contains("_0003.jpg") && text.contains("Foto 3")) << text.toStdString();
        EXPECT_EQ(test::content(t.tmp.filePath("Anlage.vrx")), file);
        EXPECT_EQ(tree(t.folder("Anlage.vrx")), folder);
        EXPECT_EQ(hiddenEntries(t.shared().paths.photoRoot), QStringList());
    }
}

namespace {

// A project saved with twelve photos, then changed: other photos, a caption,
// a photo removed and one added.
struct TwoSaves : Program {
    QString file = tmp.filePath("Anlage.vrx");
    QByteArray oldFile;
    std::map<QString, QByteArray> oldFolder;

    TwoSaves()
    {
        for (int k = 1; k <= 12; ++k)
            photos()->setPhoto(k, decodePhoto(encoded(flat({64 + k, 48}, QColor::fromHsv(k * 25, 200, 200)), "jpeg")));
        saveAs(file);
        EXPECT_TRUE(prompt.messages.empty());
        oldFile = test::content(file);
        oldFolder = tree(folder("Anlage.vrx"));
        for (int k = 1; k <= 12; ++k)
            photos()->setPhoto(k, decodePhoto(encoded(flat({96, 64 + k}, QColor::fromHsv(k * 25, 90, 120)), "jpeg")));
        photos()->RemoveClick(5);
        photos()->setPhoto(14, decodePhoto(encoded(flat({50, 50}, Qt::green), "jpeg")));
        photos()->Edit1->setText(QStringLiteral("Neue Lage"));
    }
    // The project file and every photo it names, as the folder holds them.
    std::map<QString, QByteArray> named(const QString &projectFile)
    {
        std::map<QString, QByteArray> files;
        files["<Projektdatei>"] = test::content(projectFile);
        QStringList names;
        for (int k = 1; k <= 20; ++k) {
            const QString name = QStringLiteral("%1.jpg").arg(k, 4, 10, QLatin1Char('0'));
            if (files["<Projektdatei>"].contains(name.toLatin1()))
                names << name;
        }
        EXPECT_FALSE(names.isEmpty());
        for (const QString &n : names)
            for (const char *kind : {"Print_", "Full_"})
                files[kind + n] = test::content(folder("Anlage.vrx") + '/' + kind + n);
        return files;
    }
};

struct Killed {};

} // namespace

TEST(ProjectPhotos, ASaveFailingAtTheTenthPhotoKeepsTheOldProject)
{
    TwoSaves t;
    const auto before = t.named(t.file);
    t.shared().project.fileSeam = [](const QString &path) {
        return path.endsWith("Full_0010.jpg") ? QStringLiteral("Datenträger voll") : QString();
    };
    t.saveAgain();
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.messages[0].text.contains("Full_0010.jpg")) << t.prompt.lastText().toStdString();
    EXPECT_EQ(test::content(t.file), t.oldFile);
    EXPECT_EQ(t.named(t.file), before);
    EXPECT_EQ(tree(t.folder("Anlage.vrx")), t.oldFolder);
    EXPECT_EQ(hiddenEntries(t.shared().paths.photoRoot), QStringList());

    // Temporary files of a killed save, in the folder and beside the file, go with the next save.
    test::writeFile(t.folder("Anlage.vrx") + "/.~rendal-0123456789abcdef.tmp", QByteArray(3000, 'x'));
    test::writeFile(t.tmp.filePath(".~rendal-Anlage.vrx-0123456789abcdef.tmp"), QByteArray(3000, 'y'));
    t.shared().project.fileSeam = {};
    t.saveAgain();
    EXPECT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_NE(test::content(t.file), t.oldFile);
    EXPECT_EQ(hiddenEntries(t.folder("Anlage.vrx")), QStringList());
    EXPECT_EQ(hiddenEntries(t.tmp.path()), QStringList());
    EXPECT_EQ(hiddenEntries(t.shared().paths.photoRoot), QStringList());
}

// The save killed at each of its steps in turn; the next open of the project
// finds the project file with all its photos old or all new.
TEST(ProjectPhotos, ASaveKilledAtAnyStepLeavesOneConsistentProject)
{
    TwoSaves t;
    // The first save's very files are kept aside and put back by links: the
    // program knows them as the ones it wrote, as after that save, and no
    // other program's save stands between.
    const QString backup = t.tmp.filePath("Sicherung");
    const auto link = [](const QString &from, const QString &to) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0) << to.toStdString();
    };
    for (const auto &[name, bytes] : t.oldFolder)
        link(t.folder("Anlage.vrx") + '/' + name, backup + "/Fotoordner/" + name);
    link(t.file, backup + "/Anlage.vrx");
    const auto restoreOld = [&] {
        QDir(t.folder("Anlage.vrx")).removeRecursively();
        for (const auto &[name, bytes] : t.oldFolder)
            link(backup + "/Fotoordner/" + name, t.folder("Anlage.vrx") + '/' + name);
        QFile::remove(t.file);
        link(backup + "/Anlage.vrx", t.file);
    };
    std::vector<std::map<QString, QByteArray>> afterKill;
    Program reader(t.shared().paths.photoRoot);
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        int calls = 0;
        t.shared().project.fileSeam = [&calls, step](const QString &) -> QString {
            if (++calls == step)
                throw Killed{};
            return {};
        };
        bool killed = false;
        try {
            project::saveProject(*t.ctx, true);
        } catch (const Killed &) {
            killed = true;
        }
        if (!killed)
            break;
        ASSERT_LT(step, 200);
        reader.open(t.file);
        afterKill.push_back(t.named(t.file));
        EXPECT_EQ(hiddenEntries(t.shared().paths.photoRoot), QStringList());
        EXPECT_EQ(hiddenEntries(t.folder("Anlage.vrx")), QStringList());
        EXPECT_EQ(hiddenEntries(t.tmp.path()), QStringList());
        restoreOld();
    }
    const auto newSide = t.named(t.file);
    restoreOld();
    const auto oldSide = t.named(t.file);
    ASSERT_NE(oldSide, newSide);
    ASSERT_GT(afterKill.size(), 30u);
    int oldOnes = 0, newOnes = 0;
    for (size_t i = 0; i < afterKill.size(); ++i) {
        const bool isOld = afterKill[i] == oldSide, isNew = afterKill[i] == newSide;
        EXPECT_TRUE(isOld || isNew) << "killed at step " << i + 1;
        oldOnes += isOld;
        newOnes += isNew;
    }
    EXPECT_GT(oldOnes, 0);
    EXPECT_GT(newOnes, 0);
}

TEST(ProjectPhotos, AReadOnlyProjectFileIsNotReplaced)
{
    Program t;
    t.saveAs(t.tmp.filePath("Anlage.vrx"));
    const QString file = t.tmp.filePath("Anlage.vrx");
    const QByteArray before = test::content(file);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
    t.saveAgain();
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_EQ(t.prompt.messages[0].text,
              "Das Projekt wurde nicht gespeichert. Datei \"" + QDir::toNativeSeparators(file) +
                  "\" kann nicht erstellt werden. Zugriff verweigert");
    EXPECT_EQ(test::content(file), before);
    EXPECT_EQ(QFileInfo(file).permissions() & QFileDevice::WriteOwner, 0);
}

// A FIFO, a link to a device, a folder and a file too large for a photo are
// named as unreadable, like a missing photo; the open does not wait on them.
TEST(ProjectPhotos, OnlyRegularFilesAreReadAsPhotos)
{
    Program writer;
    for (int k = 1; k <= 5; ++k)
        writer.photos()->setPhoto(k, decodePhoto(encoded(flat({64, 48}, Qt::red), "jpeg")));
    writer.saveAs(writer.tmp.filePath("P.vrx"));
    const QString folder = writer.folder("P.vrx");
    for (const char *name : {"/Full_0001.jpg", "/Full_0002.jpg", "/Full_0003.jpg", "/Full_0004.jpg"})
        QFile::remove(folder + name);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/Full_0001.jpg").constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/Full_0002.jpg"));
    ASSERT_TRUE(QDir().mkdir(folder + "/Full_0003.jpg"));
    {
        QFile huge(folder + "/Full_0004.jpg");  // sparse: takes no room
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(MaxPhotoFileBytes + 1));
    }

    Program reader(writer.shared().paths.photoRoot);
    reader.open(writer.tmp.filePath("P.vrx"));
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(reader.photos()->hasPhoto(k)) << k;
    EXPECT_TRUE(reader.photos()->hasPhoto(5));
    const QString last = reader.prompt.lastText();
    for (const char *name : {"Full_0001.jpg", "Full_0002.jpg", "Full_0003.jpg", "Full_0004.jpg"})
        EXPECT_TRUE(last.contains(name)) << name << ": " << last.toStdString();
    EXPECT_TRUE(last.contains("keine gewöhnliche Datei")) << last.toStdString();
    EXPECT_TRUE(last.contains("größer als 200 MB")) << last.toStdString();
    EXPECT_TRUE(reader.main()->Neu1->isEnabled());
}

// What an interrupted save left in a project folder never goes onto a stick.
TEST(ProjectPhotos, TheStickGetsNoLeftoversOfASave)
{
    Program t;
    t.photos()->setPhoto(1, decodePhoto(encoded(flat({64, 48}, Qt::red), "jpeg")));
    t.saveAs(t.tmp.filePath("P.vrx"));
    test::writeFile(t.folder("P.vrx") + "/.~rendal-0123456789abcdef.tmp", QByteArray(2000, 'x'), QDateTime::currentDateTime());
    test::writeFile(t.folder("P.vrx") + "/.~rendal-speichern", "rendal-speichern 1\n", QDateTime::currentDateTime());
    const QString stick = t.tmp.filePath("Stick/RendalTransfer");
    QDir().mkpath(stick + "/Fotos");
    QDir().mkpath(stick + "/Projekte");
    const ExportResult r = exportProjects({t.tmp.filePath("P.vrx")}, t.shared().paths.photoRoot, stick, {});
    EXPECT_EQ(r.count, 1) << r.notTransferred.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(stick + "/Fotos/P.vrx/Full_0001.jpg"));
    EXPECT_EQ(QDir(stick + "/Fotos/P.vrx").entryList(QDir::Hidden | QDir::Files),
              (QStringList{"Full_0001.jpg", "Print_0001.jpg"}));
}

// A photo that must be encoded anew (here progressive) and is larger than
// Qt's allocation limit is decoded whole for that one encoding and kept.
TEST(ProjectPhotos, ALargePhotoEncodedAnewKeepsItsSize)
{
    QImage picture(7000, 5000, QImage::Format_Mono);  // 140 MB once decoded
    picture.setColorTable({qRgb(20, 160, 90), qRgb(20, 160, 90)});
    picture.fill(0);
    const QByteArray progressive = encoded(picture, "jpeg", true);
    picture = QImage();
    ASSERT_FALSE(keepsOwnBytes(progressive));
    const int limit = QImageReader::allocationLimit();
    QString error;
    const Photo photo = importPhoto(progressive, &error);
    ASSERT_FALSE(photo.isNull()) << error.toStdString();
    EXPECT_EQ(QImageReader::allocationLimit(), limit);
    EXPECT_TRUE(baselineJpeg(photo.encoded));
    QBuffer buffer;
    buffer.setData(photo.encoded);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&buffer).size(), QSize(7000, 5000));
    EXPECT_EQ(photo.size, QSize(7000, 5000));
    EXPECT_NEAR(photo.preview.pixelColor(10, 10).green(), 160, 12);
}

// A project saved with print copies stretched to 320 x 240 gets copies that
// keep the photo's shape as it is opened, made from its full-size copies, and
// writes them at its next save; nothing else of it changes.
TEST(ProjectPhotos, AnOldProjectsPrintCopiesKeepTheirShapeAfterOpenAndSave)
{
    Program writer;
    const QImage portrait = flat({600, 800}, QColor(40, 90, 200));
    writer.photos()->setPhoto(1, decodePhoto(encoded(portrait, "jpeg")));
    writer.saveAs(writer.tmp.filePath("Alt.vrx"));
    ASSERT_TRUE(writer.prompt.messages.empty()) << writer.prompt.lastText().toStdString();
    const QString folder = writer.folder("Alt.vrx");
    // The copy as saved before: the portrait photo squeezed into the whole picture.
    const QByteArray stretched = encoded(portrait.scaled(320, 240), "jpeg");
    test::writeFile(folder + "/Print_0001.jpg", stretched, QDateTime::currentDateTime());
    const QByteArray full = test::content(folder + "/Full_0001.jpg");

    Program reader(writer.shared().paths.photoRoot);
    reader.open(writer.tmp.filePath("Alt.vrx"));
    ASSERT_TRUE(reader.photos()->hasPhoto(1)) << reader.prompt.lastText().toStdString();
    const QByteArray copy = reader.photos()->photos[0].printCopy;
    QImage shown;
    ASSERT_TRUE(shown.loadFromData(copy, "JPG"));
    ASSERT_EQ(shown.size(), QSize(320, 240));
    // 180 x 240 in the middle: white at the left and right, the photo between.
    for (const int x : {30, 290})
        EXPECT_GT(shown.pixelColor(x, 120).lightness(), 240) << x;
    EXPECT_NEAR(shown.pixelColor(160, 120).blue(), 200, 12);
    EXPECT_EQ(test::content(folder + "/Print_0001.jpg"), stretched);  // the open writes nothing

    reader.prompt.messages.clear();  // the replay's remarks on the empty inspection
    reader.saveAgain();
    EXPECT_TRUE(reader.prompt.messages.empty()) << reader.prompt.lastText().toStdString();
    EXPECT_EQ(test::content(folder + "/Print_0001.jpg"), copy);
    EXPECT_EQ(test::content(folder + "/Full_0001.jpg"), full);
}

// The open reads a full-size copy whose data ends early as it always has
// (grey where the data is missing): the import's refusal is the import's only.
TEST(ProjectPhotos, TheOpenKeepsAPhotoWhoseDataEndsEarly)
{
    Program writer;
    QImage picture(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            picture.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y % 256));
    writer.photos()->setPhoto(2, decodePhoto(encoded(picture, "jpeg")));
    writer.saveAs(writer.tmp.filePath("Karte.vrx"));
    ASSERT_TRUE(writer.prompt.messages.empty()) << writer.prompt.lastText().toStdString();
    const QString full = writer.folder("Karte.vrx") + "/Full_0002.jpg";
    const QByteArray cut = test::content(full).left(test::content(full).size() / 2);
    test::writeFile(full, cut, QDateTime::currentDateTime());
    ASSERT_TRUE(importPhoto(cut).isNull());

    Program reader(writer.shared().paths.photoRoot);
    reader.open(writer.tmp.filePath("Karte.vrx"));
    EXPECT_TRUE(reader.photos()->hasPhoto(2)) << reader.prompt.lastText().toStdString();
    EXPECT_EQ(reader.photos()->photos[1].size, QSize(800, 600));
    EXPECT_EQ(reader.photos()->photos[1].encoded, cut);
}

namespace {

// A photo with a pattern of its own, so that a preview decoded any other way
// shows other pixels.
Photo patternedPhoto(int seed)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            picture.setPixel(x, y, qRgb((x * 3 + seed * 40) % 256, (y * 2 + x / 5) % 256, ((x ^ y) + seed * 17) % 256));
    return importPhoto(encoded(picture, "jpeg"));
}

// A file's identity and bytes, to tell whether a save left it as it was.
struct FileState {
    ino_t inode = 0;
    qint64 changed = 0;
    QByteArray bytes;
    bool operator==(const FileState &) const = default;
};

FileState fileState(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, test::content(path)};
}

} // namespace

// An open let go while the share holds the reading of its photos. While they
// are read, the photos shown keep their bytes alone, so that two projects'
// pictures are never held at once. Once let go, the photo window shows the
// photos as before, pixel for pixel, and the next save of the project shown
// keeps their full-size copies as the files they are.
TEST(ProjectPhotos, AnOpenLetGoWhileItReadsPhotosLeavesTheShownOnesAsTheyWere)
{
    const test::Deadline deadline(std::chrono::seconds(60));
    QTemporaryDir server, local;
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    QDir().mkpath(server.filePath("Fotos"));
    const QString root = share.mountPoint() + "/Fotos/";
    const QString shown = local.filePath("Gezeigt.vrx"), other = local.filePath("Anderes.vrx");
    {
        Program saver(root);
        saver.photos()->setPhoto(1, patternedPhoto(1));
        saver.photos()->setPhoto(2, patternedPhoto(2));
        saver.saveAs(shown);
        saver.photos()->setPhoto(3, patternedPhoto(3));
        saver.saveAs(other);
        ASSERT_TRUE(saver.prompt.messages.empty()) << saver.prompt.lastText().toStdString();
    }
    // Without its record, the other project's first read on the share is a photo's.
    ASSERT_TRUE(QFile::remove(server.filePath("Fotos/Anderes.vrx/.~rendal-projektdatei")));

    Program program(root);
    program.open(shown);
    ASSERT_TRUE(program.photos()->hasPhoto(2)) << program.prompt.lastText().toStdString();
    std::vector<QImage> pictures;
    std::vector<FileState> fullCopies;
    for (int k = 1; k <= 2; ++k) {
        pictures.push_back(program.photos()->slotImage(k)->picture());
        fullCopies.push_back(fileState(server.filePath(QStringLiteral("Fotos/Gezeigt.vrx/Full_000%1.jpg").arg(k))));
    }
    program.prompt.messages.clear();  // the replay's remarks on the empty inspection

    // Once the window names the held read, what the photo window keeps is
    // noted, and "Abbrechen" pressed.
    int previews = -1, photoBytes = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QDialog *window = test::heldWindow();
        auto *waiting = window ? window->findChild<QLabel *>(QStringLiteral("WaitingLabel")) : nullptr;
        if (!waiting || waiting->isHidden() || previews >= 0)
            return;
        previews = photoBytes = 0;
        for (const Photo &photo : program.photos()->photos) {
            previews += photo.preview.isNull() ? 0 : 1;
            photoBytes += photo.encoded.isEmpty() ? 0 : 1;
        }
        for (int k = 1; k <= TBilderForm::SlotCount; ++k)
            previews += program.photos()->slotImage(k)->isEmpty() ? 0 : 1;
        window->findChild<QPushButton *>(QStringLiteral("AbbrechenButton"))->click();
    });
    watch.start(50);
    share.stopAnswering(test::SilentMount::only(FUSE_READ));
    program.open(other);
    watch.stop();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(photoBytes, 2);
    ASSERT_EQ(program.prompt.messages.size(), 1u);
    EXPECT_TRUE(program.prompt.lastText().startsWith("Das Projekt \"" + other + "\" wurde nicht geöffnet."))
        << program.prompt.lastText().toStdString();

    EXPECT_EQ(program.shared().project.projectFileName, "Gezeigt.vrx");
    EXPECT_FALSE(program.photos()->hasPhoto(3));
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const Photo &photo = program.photos()->photos.at(size_t(k - 1));
        EXPECT_TRUE(program.photos()->slotImage(k)->picture() == pictures.at(size_t(k - 1)));
        EXPECT_TRUE(photo.preview == pictures.at(size_t(k - 1)));
        EXPECT_TRUE(photo.encoded.isSharedWith(program.shared().project.fullCopies.at(size_t(k - 1))));
    }

    share.answerAgain();
    const QString held = QDir::cleanPath(root + "Anderes.vrx");
    for (int i = 0; i < 500 && HeldRun::stillHeld(held); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(HeldRun::stillHeld(held)) << "the open let go never ended";
    program.prompt.messages.clear();
    program.saveAgain();
    EXPECT_TRUE(program.prompt.messages.empty()) << program.prompt.lastText().toStdString();
    for (int k = 1; k <= 2; ++k)
        EXPECT_TRUE(fileState(server.filePath(QStringLiteral("Fotos/Gezeigt.vrx/Full_000%1.jpg").arg(k))) ==
                    fullCopies.at(size_t(k - 1)))
            << k;
}
