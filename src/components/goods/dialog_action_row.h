#pragma once
// The two buttons along the bottom of a dialog box: "取消" in grey and "确认" in the primary
// colour, each half the width, rounded with the box's lower corners.
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

struct DialogActionRow {
    QHBoxLayout* row;
    QPushButton* cancel;
    QPushButton* confirm;
};

DialogActionRow dialogActionRow(QWidget* box, const QString& confirmText = QStringLiteral("确认"), int heightUnits = 90);
