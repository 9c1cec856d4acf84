#pragma once
// Decodes the bitmaps of a TSPL label job (SIZE, CLS, BITMAP, PRINT) back into one picture per
// PRINT: what each label would show, at 8 dots a millimetre.
#include <QByteArray>
#include <QImage>
#include <vector>

// The job speaks TSPL: it begins with one of the commands that open a label job.
bool isTsplJob(const QByteArray& job);
std::vector<QImage> decodeTsplLabels(const QByteArray& job);
