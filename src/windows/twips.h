#pragma once

#include <cmath>

// Positions and sizes are designed in twips; 15 twips make one logical pixel.
inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
