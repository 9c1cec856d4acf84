#pragma once
// Endpoint paths with their parameters joined in, each parameter one percent-encoded path
// segment: a typed phone number or order number can add no segment and no query.
#include <QString>
#include <QStringList>
#include <stdexcept>

class ApiPath {
public:
    // One path segment; "/", "?", "#", "%" and blanks are encoded. "." and ".." would be read
    // as a step up the path by the server, so they are refused (std::invalid_argument).
    static QString segment(const QString& value);
    // The template with each "{}" replaced by the next parameter as a segment;
    // "/netty/a/{}/b/{}" with {"1", "x/y"} gives "/netty/a/1/b/x%2Fy".
    static QString build(const char* pattern, const QStringList& params);
    // A query value in the path itself ("?orderId=" and the value).
    static QString queryValue(const QString& value);
};
