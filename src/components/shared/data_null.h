#pragma once
// The empty-list view: a picture, a thin rule and a grey text ("什么也没有" unless given).
#include <QWidget>
#include <optional>

class QLabel;

class DataNull : public QWidget {
    Q_OBJECT
public:
    explicit DataNull(std::optional<QString> text = std::nullopt, std::optional<double> width = std::nullopt, QWidget* parent = nullptr);
    QString text() const;
    int pictureWidth() const { return m_width; }

private:
    QLabel* m_text;
    int m_width;
};
