#pragma once

class QPainter;
class QRect;

// The swatch of a colour text that names no colour ("transparent", "none"):
// grey cross-hatching on white over the whole box.
void DrawHatchedSwatch(QPainter &painter, const QRect &box);
