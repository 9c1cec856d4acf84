#pragma once
// A labelled form row: caption (with a red "*" when required), the field on white, and an
// optional suffix (a unit or currency) on the grey ground with the rounded right corners.
#include <QWidget>
#include <optional>

class QLabel;

class TableInputBox : public QWidget {
    Q_OBJECT
public:
    TableInputBox(QWidget* input, const QString& label, std::optional<QString> suffix = std::nullopt, bool required = false, QWidget* parent = nullptr);
    QLabel* captionLabel() const { return m_caption; }
    QLabel* suffixLabel() const { return m_suffix; }
    QWidget* fieldArea() const { return m_field; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* m_caption;
    QLabel* m_suffix = nullptr;
    QWidget* m_field;
};
