#pragma once
// The background picture the pages draw stretched behind their content: the asset named by
// the preference "bg" (default "assets/images/bg1.jpg", compiled in under ":/images/").
#include <QPixmap>

namespace PageBackground {
QPixmap load();
}
