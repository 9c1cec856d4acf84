#include "components/header_sources.h"
#include "components/shop_info_dialog.h"
#include <QCoreApplication>

HeaderSources HeaderSources::current()
{
    HeaderSources s;
    s.shopInfoDialog = [](QWidget* context) { ::shopInfoDialog(context); };
    s.quit = [](int code) { QCoreApplication::exit(code); };
    return s;
}
