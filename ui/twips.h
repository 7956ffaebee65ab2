// Twips (1/1440 inch), the unit the windows' sizes and drawing positions are given in, and
// pixels at the screen's resolution (15 twips make one pixel at 96 dots per inch).
#pragma once

namespace ui {

double TwipsPerPixelX();
double TwipsPerPixelY();

// Rounded to the nearest pixel.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

// A size drawn in pixels at 96 dots per inch (a picture, a check box), at the screen's resolution.
int ScaledPixels(int pixelsAt96);

}  // namespace ui
