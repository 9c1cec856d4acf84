#pragma once
// Saves a widget's picture as screenshots/<name>.png under the test's working directory (the
// build's tests folder), for a person to look at; returns the path.
#include <QCoreApplication>
#include <QDir>
#include <QWidget>

// Where the picture of that name goes (a child till's screen is saved there too).
inline QString screenshotPath(const QString& name)
{
    QDir dir(QDir::currentPath());
    dir.mkpath(QStringLiteral("screenshots"));
    return dir.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
}

inline QString saveScreenshot(QWidget* w, const QString& name)
{
    QCoreApplication::processEvents();
    const QString path = screenshotPath(name);
    w->grab().save(path);
    return path;
}
