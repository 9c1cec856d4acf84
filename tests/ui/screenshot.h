#pragma once
// Saves a widget's picture as screenshots/<name>.png under the test's working directory (the
// build's tests folder), for a person to look at; returns the path.
#include <QCoreApplication>
#include <QDir>
#include <QWidget>

inline QString saveScreenshot(QWidget* w, const QString& name)
{
    QCoreApplication::processEvents();
    QDir dir(QDir::currentPath());
    dir.mkpath(QStringLiteral("screenshots"));
    const QString path = dir.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
    w->grab().save(path);
    return path;
}
