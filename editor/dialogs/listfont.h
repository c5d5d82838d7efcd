// The font of the editor's fixed-width list rows.
#pragma once

#include <QFont>

// "Courier New", 12 pixels high. The rows line up only in a fixed-pitch font:
// where it is not installed the style hint finds a substitute, and failing
// that the system's fixed font.
QFont ListFont();
