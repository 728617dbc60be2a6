// What a transfer may take and whom it fails: one project that fails
// takes no other with it.
#include "project/Transfer.h"
#include "support/OrdinaryUser.h"
#include "support/TransferFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace rendal;
using namespace rendal::test;

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

} // namespace

// Of three projects, one fails while it is read: a step of its copy is
// refused (as a full disk refuses it), or one of its photos on the stick
// cannot be read. That one fails with its true cause and nothing of it
// stays; the two others arrive whole.
TEST(TransferImport, OneProjectThatFailsFailsOnlyItself)
{
    const struct {
        const char *name;
        bool unreadable;  // the photo on the stick, else its copy refused
    } rows[] = {{"a copy step refused", false}, {"a photo on the stick the user may not read", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir tmp;
        const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                      target = tmp.filePath("Ziel");
        for (const QString name : {"A.vrx", "B.vrx", "C.vrx"}) {
            makeFolder(transfer + "/Fotos/" + name, {"Foto1.jpg=foto1 " + name, "Foto2.jpg=foto2 " + name});
            writeFile(transfer + "/Projekte/" + name, "datei " + name.toUtf8());
        }
        QDir().mkpath(photoRoot);
        QDir().mkpath(target);
        handOver(tmp.path(), UserA);
        const QString photo = transfer + "/Fotos/B.vrx/Foto2.jpg";
        asOrdinaryUser([&] {
            if (row.unreadable) {
                ASSERT_EQ(::chmod(encoded(photo).constData(), 0), 0);
            }
            const project::FileSeam seam = [&](const QString &path) {
                return !row.unreadable && path.endsWith("/B.vrx/Foto2.jpg") ? QStringLiteral("kein Platz mehr auf dem Datenträger")
                                                                          : QString();
            };
            const ImportResult r = importTransfer(transfer, photoRoot, target, {}, seam);
            EXPECT_EQ(r.read, 2);
            EXPECT_EQ(r.notRead, QStringList{row.unreadable
                                                 ? "B.vrx: \"" + photo + "\" konnte nicht gelesen werden: Zugriff verweigert"
                                                 : "B.vrx: \"" + photoRoot + "B.vrx/Foto2.jpg\" konnte nicht geschrieben "
                                                                             "werden: kein Platz mehr auf dem Datenträger"});
            EXPECT_EQ(r.leftAlone, QStringList{});
            EXPECT_EQ(all(target), (QStringList{"A.vrx", "C.vrx"}));
            EXPECT_EQ(all(photoRoot), (QStringList{"A.vrx", "C.vrx"}));
            for (const QString name : {"A.vrx", "C.vrx"}) {
                EXPECT_EQ(readFile(target + '/' + name), "datei " + name.toUtf8());
                EXPECT_EQ(tree(photoRoot + name), (QStringList{"Foto1.jpg=foto1 " + name, "Foto2.jpg=foto2 " + name}));
            }
        }, UserA);
    }
}
