// The output folder choice, the menu below KVTButton3 and Help.

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>
#include <stdexcept>

#include "app/about_form.h"
#include "app/data_folder.h"
#include "app/main_window.h"
#include "app/program_files.h"
#include "controls/kvt_button.h"

namespace cw {

void TForm1::ChooseOutputFolder() {
  if (FRunFlags.Converting) return;  // the run has read its folder; a new one would not apply
  const QString chosen = QFileDialog::getExistingDirectory(this, QString::fromLatin1(kFolderBrowserTitle),
                                                           QStringLiteral("/"), QFileDialog::ShowDirsOnly);
  QCoreApplication::processEvents();
  if (chosen.isEmpty()) return;
  const std::string folder = WithTrailingSeparator(chosen.toStdString());
  Edit1->setText(QString::fromStdString(folder));
  Edit1->setCursorPosition(0);
  try {
    Setup->Write("Setup", "OutputDir", folder);
  } catch (const std::runtime_error& error) {
    QMessageBox::warning(this, QStringLiteral("Clipweaver"),
                         QStringLiteral("The output folder could not be stored:\n") + QString::fromUtf8(error.what()));
  }
}

void TForm1::ShowMenu() {
  if (!PopupMenu) {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(QStringLiteral("Product overview"), this, [this] { OpenLink("ProductOverview"); });
    PopupMenu->addAction(QStringLiteral("Support via email"), this, [this] { OpenLink("SupportEmail"); });
    PopupMenu->addAction(QStringLiteral("Support via Twitter"), this, [this] { OpenLink("SupportTwitter"); });
    PopupMenu->addSeparator();
    PopupMenu->addAction(QStringLiteral("About"), this, [this] { ShowAbout(); });
  }
  PopupMenu->popup(KVTButton3->mapToGlobal(QPoint(0, 20)));
}

void TForm1::OpenLink(const char* key) {
  const QString address = ProgramLink(QString::fromLatin1(key));
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}

void TForm1::ShowHelp() {
  // The user guide shipped with the program, unless the links file names another page.
  const QString guide = ProgramFile(QStringLiteral("guide/index.html"));
  const QString address =
      ProgramLink(QStringLiteral("Help"), guide.isEmpty() ? QString() : QUrl::fromLocalFile(guide).toString());
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}

void TForm1::ShowAbout() {
  if (!FormAbout) return;
  // Its fixed size comes from its layout: settle that first, so it centres correctly.
  FormAbout->ensurePolished();
  if (QLayout* layout = FormAbout->layout()) layout->activate();
  FormAbout->adjustSize();
  const QRect main = frameGeometry();
  FormAbout->move(main.x() + main.width() / 2 - FormAbout->width() / 2,
                  main.y() + main.height() / 2 - FormAbout->height() / 2);
  FormAbout->exec();
}

}  // namespace cw
