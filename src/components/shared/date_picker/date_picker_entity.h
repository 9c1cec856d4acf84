#pragma once
// One wheel of the date picker: its entries and the index of the chosen one.
#include <QStringList>

struct DatePickerEntity {
    int key = 0;
    QStringList list;
};
