#include "objectdialogs.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "colortext.h"
#include "prompts.h"

QPushButton* MakeDialogButton(QWidget* parent, const char* name, const QString& caption,
                              const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setAutoDefault(false);
  return b;
}

namespace {

int ComponentByte(float c) {
  // Components come from files too: out-of-range values must not spill into
  // the neighbouring byte. Halves go to even, as the colour panel always did.
  const double scaled = std::nearbyint(static_cast<double>(c) * 255.0);
  if (!(scaled > 0)) return 0;
  return static_cast<int>(std::min(scaled, 255.0));
}

}  // namespace

void PickObjectColor(QWidget* parent, float& r, float& g, float& b) {
  const QColor initial(ComponentByte(r), ComponentByte(g), ComponentByte(b));
  const QColor chosen = platform::ChooseColor(parent, initial);
  if (!chosen.isValid()) return;
  ColorToComponents(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16), r, g, b);
}

QColor ObjectPanelColor(const ObjectData& o) {
  return QColor(ComponentByte(o.R), ComponentByte(o.G), ComponentByte(o.B));
}

void ShowPanelColor(QLabel* panel, const ObjectData* one) {
  QPalette pal = panel->palette();
  if (one) {
    panel->setText(QString());
    pal.setColor(QPalette::Window, ObjectPanelColor(*one));
  } else {
    panel->setText(QStringLiteral("Multiple"));
    pal.setColor(QPalette::Window, panel->parentWidget() ? panel->parentWidget()->palette().color(QPalette::Button)
                                                         : QPalette().color(QPalette::Button));
  }
  panel->setAutoFillBackground(true);
  panel->setPalette(pal);
}
