#pragma once
// Whether a line box shows its whole text: laid out inside the box, its last
// character not cut by the box's edge.

#include <QApplication>
#include <QLineEdit>

inline bool textReadsWhole(const QLineEdit* box)
{
    QApplication::processEvents(); // pending layouts give the box its width first
    const QMargins m = box->textMargins();
    // The line box keeps 2 pixels of its own on either side of the text.
    const int room = box->contentsRect().width() - m.left() - m.right() - 4;
    return box->fontMetrics().horizontalAdvance(box->text()) <= room;
}
