#pragma once
// The pictures of the main window and of the system window, drawn in code so
// they stay sharp at any size: the background of the client area, the small
// pictures of the top bars and the tab image list.

#include "platform/ui/page_control.h"

#include <QIcon>
#include <QPixmap>

// The background of the main window's client area.
QPixmap disegnaSfondo(const QSize& size);
// The picture of the system window's "Informazioni" tab.
QPixmap disegnaLogo(const QSize& size);

// Top-bar pictures: open the menu, close the menu, close the window, instructions.
QPixmap disegnaApriMenu(int side);
QPixmap disegnaChiudiMenu(int side);
QIcon iconaChiudi();
QIcon iconaIstruzioni();

// The tab image list: index 1 a tab at rest, index 3 the marked tab.
const ui::ImageList& immaginiSchede();
