#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The pictures live in a static library; their resources are registered
// only when someone asks. Safe to call more than once.
void LoadPictures();

// One of the program's pictures, ":/pictures/NAME.rgba": raw pixels that need
// no decoding and none of Qt's image-format plugins, which a PNG would have
// Qt look through at the start. Null when the resource is missing or damaged.
QImage PictureImage(const char* name);
inline QPixmap Picture(const char* name) { return QPixmap::fromImage(PictureImage(name)); }

// The program's icon, made from its picture.
inline QIcon ProgramIcon() { return QIcon(Picture("icon")); }
