#pragma once

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>

// The pictures live in a static library; their resources are registered
// only when someone asks. Safe to call more than once.
void LoadPictures();

// One of the program's pictures, ":/pictures/NAME.rgba": raw pixels that need
// no decoding and none of Qt's image-format plugins, which a PNG would have
// Qt look through at the start. Null when the resource is missing or damaged.
QImage PictureImage(const char* name);
inline QPixmap Picture(const char* name) { return QPixmap::fromImage(PictureImage(name)); }

// The picture as a screen of this scale shows it sharply, at its own size in
// logical pixels: its 1x pixels up to 100 %, its 2x pixels ("NAME@2x") at
// 200 %, and in between or above the 2x pixels smoothly scaled to the
// screen's own, so that the screen does not scale them again.
QPixmap PictureFor(const char* name, qreal devicePixelRatio);

// Shows the picture in the label, sharp on the label's screen, and anew when
// its window goes to a screen of another scale.
void ShowPicture(QLabel& label, const char* name);

// The program's icon, made from its picture at 1x and 2x.
QIcon ProgramIcon();
