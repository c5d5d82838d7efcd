// The program's icon, drawn here rather than read from a file: a box in
// wire-frame with a textured face, over a strip of kerb.
#pragma once

#include <QIcon>

QIcon ApplicationIcon();
