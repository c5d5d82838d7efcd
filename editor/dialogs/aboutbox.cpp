/*
 * Shows the About dialog: product name and version, two labels that open the website or a mail to
 * the contact address, and a read-only box of system information. Every show event runs FormShow.
 * FormShow gathers the facts anew through GatherSystemInformation and turns them, through
 * SystemInformationLines and its helpers, into a fixed sequence of caption, value and blank lines.
 * The dialog is centred only on the first show that the program itself asks for.
 */
#include "aboutbox.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "editorapp.h"
#include "glbinding.h"
#include "numtext.h"
#include "productinfo.h"
#include "prompts.h"
#include "viewform.h"
#include "windowframe.h"

namespace {

constexpr gl::GLenum GL_EXTENSIONS = 0x1F03;  // not among the names the view needs

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Digits grouped by three from the right; 0 gives no digits at all.
std::string Grouped(long long value, const std::string& separator) {
  // Negative values also give the empty string.
  if (value <= 0) return {};
  const std::string digits = FormatInt(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // For 16318412, which has 8 digits, the separator goes before indices 2 and 5, where the count
    // of digits left is a multiple of 3: "16,318,412".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

void AddLibraryLines(const platform::LibraryFacts& lib, std::vector<std::string>& out) {
  // Without version facts the FileVersion line stays empty. The five lines are always written, so
  // the text keeps the same layout either way.
  std::string version;
  if (lib.HasVersion)
    version = FormatInt(lib.Version[0]) + "." + FormatInt(lib.Version[1]) + "." +
              FormatInt(lib.Version[2]) + "." + FormatInt(lib.Version[3]);
  // Shared libraries here carry no product, company or copyright fields.
  out.push_back("Filename = " + lib.Path);
  out.push_back("FileVersion = " + version);
  out.push_back("ProductName = ");
  out.push_back("CompanyName = ");
  out.push_back("LegalCopyright = ");
}

std::string GlString(gl::GLenum name) {
  // The function pointer may be null when the OpenGL library is not loaded, and the call itself
  // may return null. Either case gives an empty string.
  const gl::GLubyte* s = gl::glGetString ? gl::glGetString(name) : nullptr;
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

}  // namespace

std::string PlatformText(const platform::SystemFacts& s) {
  return s.SystemName + ", Version " + s.Release;
}

std::string ProcessorText(const platform::SystemFacts& s) {
  // The CPU model, when known, wins over the machine name.
  if (!s.CpuModel.empty()) return s.CpuModel;
  if (s.Machine == "i386") return "80386";
  if (s.Machine == "i486") return "80486";
  if (s.Machine == "i586" || s.Machine == "i686") return "Pentium or higher";
  return "Unknown Processor" + s.Machine;
}

std::string MemoryText(const platform::SystemFacts& s, const std::string& thousandsSeparator) {
  long long load = 0;
  // Clamping keeps used between 0 and the total, so load stays within 0 to 100, rounded to the
  // nearest percent. For example, a total of 1000 KB with 740 available gives used 260 and load
  // (26000 + 500) / 1000 = 26. A total of 0 gives load 0 and, through Grouped, no digits at all.
  if (s.MemTotalKB > 0) {
    const long long used = s.MemTotalKB - std::clamp(s.MemAvailableKB, 0LL, s.MemTotalKB);
    load = (used * 100 + s.MemTotalKB / 2) / s.MemTotalKB;
  }
  return Grouped(s.MemTotalKB, thousandsSeparator) + " KB, of which " + FormatInt(load) +
         "% are currently used";
}

std::vector<std::string> SystemInformationLines(const SystemInformation& info,
                                                const std::string& thousandsSeparator) {
  std::vector<std::string> out = {
      "Operating System:", PlatformText(info.System), "",
      "Processor:", ProcessorText(info.System), "",
      "RAM:", MemoryText(info.System, thousandsSeparator), "",
      "Current Dimensions of View Window:",
      FormatInt(info.ViewWidth) + "/" + FormatInt(info.ViewHeight), "",
      "Renderer:", info.Renderer, "",
      "Vendor:", info.Vendor, "",
      "Version:", info.Version, "",
      "OpenGL Version:",
  };
  // The GL library's lines follow directly under the "OpenGL Version:" heading, and the GLU
  // library's lines follow under "OpenGL Utilities Version:".
  AddLibraryLines(info.Gl, out);
  out.insert(out.end(), {"", "Supported OpenGL Extensions:", info.Extensions, "",
                         "OpenGL Utilities Version:"});
  AddLibraryLines(info.Glu, out);
  return out;
}

TAboutBox::TAboutBox(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  // Only title, system menu and close button are asked for, so the window offers no minimise or
  // maximise.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  const Project& p = app_.project;

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  // FormShow sets this picture again on every showing.
  Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  ProgNameLabel = new QLabel(Q(p.ProductName) + QLatin1Char(' ') + Q(p.ProductVersion), this);
  ProgNameLabel->setObjectName(QStringLiteral("ProgNameLabel"));
  ProgNameLabel->setAlignment(Qt::AlignCenter);
  QFont big = ProgNameLabel->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.5);
  ProgNameLabel->setFont(big);
  auto* notice = new QLabel(QStringLiteral("3D objects for GPL, made by the Kestrano developers.\n"
                                           "Free to use for every track builder."),
                            this);
  notice->setAlignment(Qt::AlignCenter);

  // These labels only look like links. The dialog filters their events, and eventFilter turns a
  // left-button release into URLLabelClick or MailLabelClick.
  auto link = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
    return l;
  };
  URLLabel = link("URLLabel", ProductWebsite);
  MailLabel = link("MailLabel", ProductContactMail);

  SysMemo = new QPlainTextEdit(this);
  SysMemo->setObjectName(QStringLiteral("SysMemo"));
  SysMemo->setReadOnly(true);
  SysMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  SysMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SysMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SysMemo->setFixedSize(440, 220);

  auto* layout = new QVBoxLayout(this);
  // Together with the fixed size of SysMemo, this makes the dialog exactly as large as its
  // contents, which suits the fixed-size window hint.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(Image1);
  layout->addWidget(ProgNameLabel);
  layout->addWidget(notice);
  auto* contacts = new QGridLayout();
  contacts->addWidget(new QLabel(QStringLiteral("Website:"), this), 0, 0);
  contacts->addWidget(URLLabel, 0, 1);
  auto* mailCaption = new QLabel(QStringLiteral("Comments & Suggestions to:"), this);
  contacts->addWidget(mailCaption, 1, 0);
  contacts->addWidget(MailLabel, 1, 1);
  contacts->setColumnStretch(2, 1);
  layout->addLayout(contacts);
  layout->addWidget(new QLabel(QStringLiteral("System Information:"), this));
  layout->addWidget(SysMemo);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == URLLabel) URLLabelClick();
    if (watched == MailLabel) MailLabelClick();
  }
  // The event still goes on to the base filter, whose result is returned, so the label handles the
  // release as usual.
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::URLLabelClick() { platform::OpenUrl(this, URLLabel->text()); }

void TAboutBox::MailLabelClick() {
  const Project& p = app_.project;
  // The subject names the product and version that the title label shows.
  platform::OpenUrl(this, QStringLiteral("mailto:") + MailLabel->text() + QStringLiteral("?subject=About ") +
                              Q(p.ProductName) + QLatin1Char(' ') + Q(p.ProductVersion));
}

void TAboutBox::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when the window is restored.
  // Centring happens only once, but FormShow runs on every show event.
  if (!shownOnce_ && !event->spontaneous()) {
    shownOnce_ = true;
    platform::CentreOnScreen(this);
  }
  FormShow();
  QDialog::showEvent(event);
}

SystemInformation TAboutBox::GatherSystemInformation() const {
  SystemInformation info;
  info.System = platform::ReadSystemFacts();
  // Without a view window the size stays 0/0 and the driver strings stay empty.
  if (TViewForm* view = app_.ViewForm) {
    info.ViewWidth = view->ClientWidth();
    info.ViewHeight = view->ClientHeight();
    // The driver answers only with the view's context current.
    if (view->HasContext() && view->MakeCurrent()) {
      info.Renderer = GlString(gl::GL_RENDERER);
      info.Vendor = GlString(gl::GL_VENDOR);
      info.Version = GlString(gl::GL_VERSION);
      info.Extensions = GlString(GL_EXTENSIONS);
    }
  }
  // The library facts are read from the loaded handles whether or not a view exists.
  info.Gl = platform::LibraryFactsOfHandle(gl::GlLibraryHandle);
  info.Glu = platform::LibraryFactsOfHandle(gl::GluLibraryHandle);
  return info;
}

void TAboutBox::FormShow() {
  Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  QStringList lines;
  // The thousands separator comes from the system locale, so the memory figure is grouped the way
  // that locale groups numbers.
  for (const std::string& line :
       SystemInformationLines(GatherSystemInformation(), QLocale::system().groupSeparator().toStdString()))
    lines << Q(line);
  SysMemo->setPlainText(lines.join(QLatin1Char('\n')));
}
