#include "components/header_sources.h"
#include <QCoreApplication>

HeaderSources HeaderSources::current()
{
    HeaderSources s;
    s.quit = [](int code) { QCoreApplication::exit(code); };
    return s;
}
