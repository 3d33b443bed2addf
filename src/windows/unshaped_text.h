#pragma once

// Lets Qt draw text in scripts that need no shaping (Latin, with its
// umlauts) straight from the font's character map, without HarfBuzz. Every
// caption and log line of this program is such text, and loading the shaper
// for the font was the largest part of drawing the first window. Call once,
// after the QApplication exists and before any window is made.
void PreferUnshapedText();
