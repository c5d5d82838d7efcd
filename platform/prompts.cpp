#include "prompts.h"

#include "windowties.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSortFilterProxyModel>

#include "textfile.h"

namespace platform {
namespace {

PromptResponder* g_responder = nullptr;
QString g_title = QStringLiteral("Kestrano");

// The message texts use a lone CR as line break, which a Qt label ignores.
QString DisplayText(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

PromptReply Ask(const PromptRequest& rq) { return g_responder->Respond(rq); }

Answer ShowBox(QWidget* parent, PromptKind kind, const QString& caption, const QString& text) {
  if (g_responder) {
    PromptRequest rq;
    rq.kind = kind;
    rq.caption = caption;
    rq.text = text;
    return Ask(rq).answer;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (kind) {
    case PromptKind::YesNo:
      buttons = QMessageBox::Yes | QMessageBox::No;
      icon = QMessageBox::Question;
      break;
    case PromptKind::WarningYesNo:
      buttons = QMessageBox::Yes | QMessageBox::No;
      icon = QMessageBox::Warning;
      break;
    case PromptKind::Warning:
      icon = QMessageBox::Warning;
      break;
    case PromptKind::YesNoCancel:
      buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      icon = QMessageBox::Question;
      break;
    case PromptKind::Error:
      icon = QMessageBox::Critical;
      break;
    default:
      break;
  }
  QMessageBox box(icon, caption, DisplayText(text), buttons, OwnerWindow(parent));
  switch (ExecFrom(box, parent)) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      return kind == PromptKind::YesNoCancel ? Answer::Cancel : Answer::Ok;
  }
}

}  // namespace

void SetPromptResponder(PromptResponder* responder) { g_responder = responder; }
PromptResponder* CurrentPromptResponder() { return g_responder; }

// Only our boxes carry it: as the toolkit's display name it would be
// appended to every window's caption.
void SetApplicationTitle(const QString& title) { g_title = title; }
QString ApplicationTitle() { return g_title; }

void ShowMessage(QWidget* parent, const QString& text) {
  ShowBox(parent, PromptKind::Message, g_title, text);
}

void ShowError(QWidget* parent, const QString& text) {
  ShowBox(parent, PromptKind::Error, g_title, text);
}

void ShowWarning(QWidget* parent, const QString& text) {
  ShowBox(parent, PromptKind::Warning, g_title, text);
}

Answer AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
  return ShowBox(parent, PromptKind::YesNo, caption.isEmpty() ? g_title : caption, text);
}

Answer AskWarningYesNo(QWidget* parent, const QString& caption, const QString& text) {
  return ShowBox(parent, PromptKind::WarningYesNo, caption.isEmpty() ? g_title : caption, text);
}

Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) {
  return ShowBox(parent, PromptKind::YesNoCancel, caption.isEmpty() ? g_title : caption, text);
}

void Beep() {
  if (g_responder) {
    PromptRequest rq;
    rq.kind = PromptKind::Beep;
    Ask(rq);
    return;
  }
  QApplication::beep();
}

bool OpenUrl(QWidget* parent, const QString& url) {
  bool opened = false;
  if (g_responder) {
    PromptRequest rq;
    rq.kind = PromptKind::OpenUrl;
    rq.text = url;
    opened = Ask(rq).answer != Answer::Cancel;
  } else {
    opened = QDesktopServices::openUrl(QUrl::fromUserInput(url));
  }
  if (!opened) ShowMessage(parent, QStringLiteral("No program on this desktop opens ") + url + QStringLiteral(" !"));
  return opened;
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start) {
  if (g_responder) {
    PromptRequest rq;
    rq.kind = PromptKind::Folder;
    rq.caption = caption;
    rq.initial = start;
    PromptReply r = Ask(rq);
    return r.answer == Answer::Cancel ? QString() : r.path;
  }
  QFileDialog dialog(OwnerWindow(parent), caption, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (ExecFrom(dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QColor ChooseColor(QWidget* parent, const QColor& initial) {
  if (g_responder) {
    PromptRequest rq;
    rq.kind = PromptKind::Color;
    rq.color = initial;
    PromptReply r = Ask(rq);
    return r.answer == Answer::Cancel ? QColor() : r.color;
  }
  QColorDialog dialog(initial, OwnerWindow(parent));
  return ExecFrom(dialog, parent) == QDialog::Accepted ? dialog.selectedColor() : QColor();
}

bool ChoosePrinter(QWidget* parent, QPrinter& printer) {
  if (g_responder) {
    PromptRequest rq;
    rq.kind = PromptKind::Print;
    PromptReply r = Ask(rq);
    if (r.answer == Answer::Cancel) return false;
    if (!r.path.isEmpty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(r.path);
    }
    return true;
  }
  QPrintDialog dialog(&printer, OwnerWindow(parent));
  return ExecFrom(dialog, parent) == QDialog::Accepted;
}

QStringList NameFilters(const QString& filter) {
  // "Name [*.ext]|*.ext" pairs: the name already shows the pattern, but Qt
  // matches on the text in parentheses, so the pattern is appended that way
  // (and kept out of what the dialog shows).
  QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i].trimmed() + QStringLiteral(" (") + parts[i + 1].trimmed() + QLatin1Char(')');
  return out;
}

namespace {

// Qt's own dialog (the system's has no room for a pane) with a picture label
// to the right of its file list.
void AddPicturePreview(QFileDialog& dlg) {
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
  if (!grid) return;
  constexpr int PreviewSide = 160;
  auto* preview = new QLabel(&dlg);
  preview->setFixedSize(PreviewSide, PreviewSide);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameShape(QFrame::StyledPanel);
  grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
  QObject::connect(&dlg, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    // A pipe or a device in the folder would hang the dialog.
    std::string refusal;
    if (!CheckFileToRead(path.toStdString(), BitmapKind, refusal)) {
      preview->setPixmap(QPixmap());
      return;
    }
    const QPixmap picture(path);
    preview->setPixmap(picture.isNull() ? QPixmap()
                                        : picture.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio));
  });
}

// Leaves the files that are not programs out of the list while the
// executables entry is the chosen filter.
class ExecutablesOnly : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!active_) return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    return !info.isFile() || info.isExecutable() ||
           info.suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0;
  }

 private:
  bool active_ = false;
};

// An open dialog adds its default extension only to a typed name that does
// not exist, so a program without an extension can be chosen.
class TypedNameDialog : public QFileDialog {
 public:
  TypedNameDialog(QWidget* parent, const QString& caption, const QString& folder, QString defaultExt)
      : QFileDialog(parent, caption, folder), defaultExt_(std::move(defaultExt)) {}

  void accept() override {
    const QStringList typed = selectedFiles();
    if (!defaultExt_.isEmpty() && typed.size() == 1) {
      const QFileInfo name(typed.first());
      if (!name.exists() && name.suffix().isEmpty() && !name.fileName().isEmpty()) {
        const QString ext = QLatin1Char('.') + defaultExt_;
        // The dialog takes the name from its name box, which selectFile()
        // leaves as typed while the box has the focus, as it has for a user.
        if (auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); box && !box->text().isEmpty())
          box->setText(box->text() + ext);
        else
          selectFile(name.filePath() + ext);
      }
    }
    QFileDialog::accept();
  }

 private:
  QString defaultExt_;
};

}  // namespace

bool FileDialog::Execute(QWidget* parent) {
  if (g_responder) {
    PromptRequest rq;
    rq.kind = mode_ == Mode::Open ? PromptKind::OpenFile : PromptKind::SaveFile;
    rq.caption = Title;
    rq.filter = Filter;
    rq.filterIndex = FilterIndex;
    rq.defaultExt = DefaultExt;
    rq.initial = InitialDir;
    rq.fileName = FileName;
    PromptReply r = Ask(rq);
    if (r.answer == Answer::Cancel) return false;
    FileName = r.path;
    FilterIndex = r.filterIndex > 0 ? r.filterIndex : FilterIndex;
    return true;
  }
  const bool open = mode_ == Mode::Open;
  TypedNameDialog dlg(OwnerWindow(parent), Title, InitialDir, open ? DefaultExt : QString());
  dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = NameFilters(Filter);
  // The list shows each entry's name as given, which names its pattern
  // already ("Bitmaps (*.bmp)"), not the name and the pattern again.
  dlg.setOption(QFileDialog::HideNameFilterDetails);
  dlg.setNameFilters(filters);
  // The entry a chosen filter names, which the dialog may report by the name
  // it shows.
  const auto entryOf = [filters](const QString& chosen) {
    for (int i = 0; i < filters.size(); ++i)
      if (chosen == filters[i] || chosen == filters[i].left(filters[i].lastIndexOf(QStringLiteral(" ("))).simplified())
        return i + 1;
    return 0;
  };
  if (ExecutablesFilterIndex >= 1 && ExecutablesFilterIndex <= filters.size()) {
    // Only Qt's own dialog takes a model of ours.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    auto* executables = new ExecutablesOnly(&dlg);
    dlg.setProxyModel(executables);
    QObject::connect(&dlg, &QFileDialog::filterSelected, executables,
                     [executables, entryOf, entry = ExecutablesFilterIndex](const QString& chosen) {
                       executables->SetActive(entryOf(chosen) == entry);
                     });
    executables->SetActive(FilterIndex == ExecutablesFilterIndex);
  }
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) dlg.selectNameFilter(filters[FilterIndex - 1]);
  if (!open && !DefaultExt.isEmpty()) dlg.setDefaultSuffix(DefaultExt);
  if (!FileName.isEmpty()) dlg.selectFile(FileName);
  if (PicturePreview) AddPicturePreview(dlg);
  if (ExecFrom(dlg, parent) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  FileName = dlg.selectedFiles().first();
  if (const int entry = entryOf(dlg.selectedNameFilter())) FilterIndex = entry;
  return true;
}

void WidgetPrompter::Message(const std::string& text) {
  ShowMessage(parent_, QString::fromStdString(text));
}
Answer WidgetPrompter::YesNo(const std::string& caption, const std::string& text) {
  return AskYesNo(parent_, QString::fromStdString(caption), QString::fromStdString(text));
}
Answer WidgetPrompter::YesNoCancel(const std::string& caption, const std::string& text) {
  return AskYesNoCancel(parent_, QString::fromStdString(caption), QString::fromStdString(text));
}

}  // namespace platform
