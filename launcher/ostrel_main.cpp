#include "ostrel_main.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QShowEvent>

#include "prompts.h"

namespace {

const QString NoArgumentsText = QStringLiteral(
    "This program is exclusively used to start GPL from within Kestrano.\r"
    "It can't be used as a standalone.\r\rNow exiting....");

// Arguments after the fourth are ignored.
constexpr qsizetype UsedArguments = 4;
// An argument is shown in the refusal up to this many bytes.
constexpr qsizetype ShownBytes = 80;

// Printable ASCII as it is, every other byte as \xHH.
QString Shown(const QByteArray& bytes) {
  QString text;
  for (const char c : bytes.left(ShownBytes)) {
    const auto b = static_cast<unsigned char>(c);
    text += b >= 0x20 && b < 0x7F ? QString(QChar(b))
                                  : QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, u'0');
  }
  return bytes.size() > ShownBytes ? text + QStringLiteral("...") : text;
}

}  // namespace

bool ArgumentsAsText(const QList<QByteArray>& raw, QStringList& arguments, QString& refusal) {
  arguments.clear();
  for (qsizetype i = 0; i < raw.size() && i < UsedArguments; ++i) {
    const QString text = QString::fromUtf8(raw[i]);
    if (text.toUtf8() != raw[i]) {
      refusal = QStringLiteral("Argument %1 is not UTF-8 text and cannot be passed on unchanged:\r%2\r\rNow exiting....")
                    .arg(QString::number(i + 1), Shown(raw[i]));
      return false;
    }
    arguments << text;
  }
  return true;
}

QString GameParameterFor(const QString& parameter) {
  if (parameter.isEmpty()) return {};
  return QStringLiteral("-ko\"") + parameter + QLatin1Char('"');
}

QString MessageCaption(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).completeBaseName().toLower();
  return name.left(1).toUpper() + name.mid(1);
}

TOstrelForm::TOstrelForm(const QStringList& arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("OstrelForm"));
  setWindowTitle(QStringLiteral("Start GPL"));
  move(456, 259);
  setFixedSize(214, 38);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  setFont(f);
  FormCreate(arguments);
}

void TOstrelForm::FormCreate(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    platform::ShowMessage(nullptr, NoArgumentsText);
    RequestEnd();
    return;
  }
  EditorExePath = arguments.value(0);
  ProjectFilePath = arguments.value(1);
  GameExePath = arguments.value(2);
  // An empty fourth argument counts as none; a fifth is ignored.
  GameParameters = GameParameterFor(arguments.value(3));
}

void TOstrelForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Queued, so that the work runs inside the message loop and ending it works.
  QMetaObject::invokeMethod(this, &TOstrelForm::FormShow, Qt::QueuedConnection);
}

void TOstrelForm::FormShow() {
  if (ending_) return;
  if (!QFileInfo(GameExePath).isFile()) {
    platform::ShowMessage(this, QStringLiteral("GPL not found !"));
    RequestEnd();
    return;
  }
  // The parameter is one argument, whatever it holds; the game's exit code
  // means nothing to us.
  const QStringList gameArguments = GameParameters.isEmpty() ? QStringList() : QStringList{GameParameters};
  const platform::ProgramEnd game = gameWait_.StartProgramAndWait({GameExePath, gameArguments});
  if (!game.start.started()) {
    platform::ShowMessage(this, QStringLiteral("Error starting GPL.exe!"));
    RequestEnd();
    return;
  }
  // Reached also when the wait was cut short by closing the launcher.
  const QStringList editorArguments = ProjectFilePath.isEmpty() ? QStringList() : QStringList{ProjectFilePath};
  platform::StartDetached({EditorExePath, editorArguments});
  RequestEnd();
}

void TOstrelForm::closeEvent(QCloseEvent* event) {
  RequestEnd();
  event->accept();
}

void TOstrelForm::RequestEnd() {
  gameWait_.Stop();
  if (ending_) return;
  ending_ = true;
  emit EndRequested();
}
