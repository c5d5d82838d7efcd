// The printer as a text device: one printed line per text line, new pages
// as they fill.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QFont;
class QPrinter;

// A font sized for the screen in pixels keeps its size in points on paper.
QFont PrintFont(const QFont& screenFont);

// Prints the lines on the printer in the font; false with a message in
// *error when the job could not be started or did not finish.
bool PrintLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font,
                QString* error);
