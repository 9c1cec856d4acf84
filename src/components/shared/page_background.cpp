/*
 * Loads the preferred picture from the compiled-in resources or a plain file path, falling back to
 * the bundled one if it cannot be read.
 */
#include "components/shared/page_background.h"
#include "utils/preference_utils.h"

QPixmap PageBackground::load()
{
    QString path = PreferenceUtils::instance().getString(PreferencesKey::bg, QStringLiteral("assets/images/bg1.jpg"));
    // Dropping the 7 characters of "assets/" turns "assets/images/bg1.jpg" into
    // ":/images/bg1.jpg".
    if (path.startsWith(QLatin1String("assets/")))
        path = QStringLiteral(":/") + path.mid(7);
    QPixmap p(path);
    if (p.isNull())
        p = QPixmap(QStringLiteral(":/images/bg1.jpg"));
    return p;
}
