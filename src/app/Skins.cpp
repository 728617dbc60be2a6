/*
 * Reads a style sheet and sets it on the whole application; sheet and name change only once the
 * file has opened.
 */
#include "app/Skins.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rendal {

bool SkinManager::setSkinName(const QString &file)
{
    const QString path = QFileInfo(file).isAbsolute() ? file : QDir(folder_).filePath(file);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString sheet = QString::fromUtf8(f.readAll());
    if (qApp)
        qApp->setStyleSheet(sheet);
    name_ = QFileInfo(path).fileName();
    return true;
}

} // namespace rendal
