#pragma once
// The checks a printer set-up form makes before it saves or test-prints, the same on every page:
// a network printer needs an IP address (IPv4 dotted or IPv6, nothing around it) and a port of
// 1 to 65535, each fault told by its own text; a USB printer an installed printer; a saved one
// a name. Also the name a form suggests from a typed address.
#include <QString>
#include <optional>

class PrinterFormCheck {
public:
    static inline const QString kNoAddress = QStringLiteral("IP地址或端口不能为空");
    static inline const QString kBadAddress = QStringLiteral("IP地址格式错误");
    static inline const QString kBadPort = QStringLiteral("端口应为1-65535之间的整数");
    static inline const QString kNoPrinter = QStringLiteral("请选择打印机");
    static inline const QString kNoName = QStringLiteral("名称不能为空");
    static inline const QString kNoCategory = QStringLiteral("商品分类不能为空");
    static inline const QString kNoTemplate = QStringLiteral("请选择标签模版");

    // Trimmed, without ideographic spaces (U+3000) anywhere.
    static QString clean(const QString& text);
    // The whole text is one numeric IP address: four decimal groups of 0-255 or an IPv6 text.
    static bool isIpAddress(const QString& text);
    // A port typed in a form, 1 to 65535; nothing for anything else.
    static std::optional<int> port(const QString& text);

    // What the check made of a network printer's two texts: the fault's toast, or the address
    // and port to store.
    struct Network {
        QString fault;
        QString address;
        int port = 0;
    };
    static Network network(const QString& addressText, const QString& portText);

    // The name suggested for a typed address: the prefix and what follows the address text's
    // last dot, when the text holds a dotted IPv4 address anywhere; else nothing.
    static std::optional<QString> suggestedName(const QString& prefix, const QString& addressText);
};
