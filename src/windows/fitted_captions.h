#pragma once

#include <QLabel>
#include <QWidget>

// Whether the label shows its whole caption in the font it really uses: a
// line whose last letters would be cut, or wrapped lines that would run out
// of the label at its foot, do not fit. A label without text fits.
bool CaptionFits(const QLabel& label);

// The window's labels are laid out for one font, and a user's system may
// give them a wider one (another face, another scale). Each visible label
// whose caption would be cut gets its font made a little smaller, a quarter
// point at a time, until it fits, and no smaller than three quarters of it:
// a word lost at the end of a label says nothing, a smaller one does.
// Labels that fit keep their font.
void FitCaptions(QWidget& window);
