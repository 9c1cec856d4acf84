#pragma once
// The rows of a printer set-up form, for every kind: each a rounded box with a thin grey border,
// its label on the left and its control on the right. The rows are made once for the kind and
// follow the form's state (the connection's rows appear and go, the choices show their values,
// the installed printers fill in), so a field being typed in is never rebuilt under the finger.
// The template row opens the template list and the categories row the category picker.
#include "controller/devices/printer_kind.h"
#include <QMap>
#include <QWidget>

class PrinterSetupForm;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class PrinterFormRows : public QWidget {
    Q_OBJECT
public:
    PrinterFormRows(PrinterSetupForm* form, QWidget* parent = nullptr);

    // The box of a row (null when the kind has no such row).
    QWidget* row(PrinterRow r) const { return m_rows.value(r); }
    QComboBox* combo(PrinterRow r) const { return m_combos.value(r); }
    QLineEdit* field(PrinterRow r) const { return m_fields.value(r); }
    // The edit pages' connection type, shown as text.
    QLabel* connectionText() const { return m_connectionText; }
    // The template row's button: the whole row, its label on it, the chosen template's name.
    QPushButton* templateButton() const { return m_template; }
    QPushButton* categoryLink() const { return m_categoryLink; }
    // The chosen categories' names (hidden while none is chosen).
    QLabel* categoryNames() const { return m_categoryNames; }
    QWidget* categoryDivider() const { return m_categoryDivider; }
    // The labels of the rows now shown, top to bottom.
    QStringList shownLabels() const;

private:
    // A row's bordered box, empty.
    QWidget* frame(PrinterRow r);
    // The box with the row's label on the left and control on the right.
    QWidget* box(PrinterRow r, QWidget* control);
    QWidget* templateRow();
    QWidget* makeRow(PrinterRow r);
    QWidget* categoriesRow();
    void sync();
    void syncPrinters();
    void openTemplates();
    void openCategories();

    PrinterSetupForm* m_form;
    QVBoxLayout* m_column;
    QMap<PrinterRow, QWidget*> m_rows;
    QMap<PrinterRow, QComboBox*> m_combos;
    QMap<PrinterRow, QLineEdit*> m_fields;
    QLabel* m_connectionText = nullptr;
    QPushButton* m_template = nullptr;
    QPushButton* m_categoryLink = nullptr;
    QLabel* m_categoryNames = nullptr;
    QWidget* m_categoryDivider = nullptr;
};
