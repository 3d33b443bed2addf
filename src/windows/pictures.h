#pragma once

#include <QtGlobal>

// The pictures live in a static library; their resources are registered
// only when someone asks. Safe to call more than once.
inline void LoadPictures() { Q_INIT_RESOURCE(pictures); }
