#include "report/BerichtsvorlageBearbeiten.h"

#include "app/AppContext.h"
#include "platform/Formats.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

namespace rendal {
namespace {

qint64 lastWriteMsecs(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        throw RendalError(info.dir().exists() ? QStringLiteral("Die angegebene Datei wurde nicht gefunden")
                                              : QStringLiteral("Der angegebene Pfad wurde nicht gefunden"));
    return info.lastModified().toMSecsSinceEpoch();  // since the epoch: UTC
}

} // namespace

TBerichtsVorlageBearbeitenForm::TBerichtsVorlageBearbeitenForm(AppContext &ctx)
    : FormBase(ctx, "BerichtsVorlageBearbeitenForm", QStringLiteral("MS Word Berichtsvorlagen bearbeiten"))
{
    auto *layout = new QVBoxLayout(this);
    const QString caption = QStringLiteral("MS Word Prüfberichtsvorlage:  bearbeiten");
    layout->addWidget(Label2 = named(new QLabel(caption), "Label2"));
    layout->addWidget(Label3 = named(new QLabel(caption), "Label3"));
    layout->addWidget(Label4 = named(new QLabel(caption), "Label4"));
    layout->addWidget(new QLabel(QStringLiteral("Verzeichnis der Berichtsvorlagen:")));
    layout->addWidget(JvDirectoryEdit1 = named(new DirectoryEdit(ctx.prompt), "JvDirectoryEdit1"));
    layout->addWidget(new QLabel(QStringLiteral("MS Word Anlagenskizzen- und weitere Vorlagen:")));
    layout->addWidget(JvFileListBox1 = named(new FileListBox({QStringLiteral("*.docx")}), "JvFileListBox1"));
}

int TBerichtsVorlageBearbeitenForm::CompareFileCreationTimeUtc(const QString &aFile1, const QString &aFile2)
{
    const qint64 t1 = lastWriteMsecs(aFile1);
    const qint64 t2 = lastWriteMsecs(aFile2);
    return t1 > t2 ? 1 : (t1 < t2 ? -1 : 0);
}

} // namespace rendal
