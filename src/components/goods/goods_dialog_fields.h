#pragma once
// The small form pieces the catalogue's dialogs share: a caption over a field, a one-line field,
// a digits-only sort field, a dialog's full-width confirm button and its confirmation.
#include "common/json.h"
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace GoodsDialogFields {
QLineEdit* field(QWidget* parent, const QString& objectName, const QString& hint);
// Digits only, at most maxDigits.
QLineEdit* sortField(QWidget* parent, int maxDigits = 5);
// The caption above the field, as one column; a required field's caption starts with a red "*".
QVBoxLayout* captioned(const QString& caption, QWidget* field, bool required = false);
QPushButton* confirmButton(QWidget* parent);
// The confirmation of a form dialog: the confirm button waits (disabled) while onConfirm stores
// the form, and the dialog closes when it answers true. onConfirm is a copy the call keeps: its
// captures must outlive the dialog, which may close while it runs.
QCoro::Task<void> confirmForm(QWidget* dialog, QPushButton* confirm, std::function<QCoro::Task<bool>(Json)> onConfirm, Json form);
} // namespace GoodsDialogFields
