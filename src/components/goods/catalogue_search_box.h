#pragma once
// The search box of the catalogue pages: a search icon, the field ("条码/助记码") and a clear
// icon. Every edit and Enter report the text; the clear icon empties the field and reports it.
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

class CatalogueSearchBox : public QWidget {
    Q_OBJECT
public:
    CatalogueSearchBox(std::function<void(const QString&)> onSearch, std::function<void()> onClear, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    QPushButton* clearButton() const { return m_clear; }

private:
    QLineEdit* m_field;
    QPushButton* m_clear;
};
