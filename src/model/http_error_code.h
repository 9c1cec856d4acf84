#pragma once
// The cashier's text for a failed reply's code.
#include <QString>

class HttpErrorCode {
public:
    // The message for the code written as decimal text (exact match, no trimming), or
    // "服务器异常，请重试" for any other text.
    static QString getErrorMessage(const QString& code);
};
