#pragma once
// The pictures that stand in for goods and shop pictures: the missing-picture drawing (an empty
// address, or a picture that failed to load), drawn at the size asked for, and the sold-out stamp.
#include <QPixmap>
#include <QSize>

QPixmap imageErrorPicture(QSize size);
QPixmap soldOutPicture(int width);
QPixmap promotionMark(int height);
