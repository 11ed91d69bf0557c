// Capture through the real main window: the save dialog, the picture written
// with the effect and without letterbox, the overwrite prompt, and failures.
#include <algorithm>
#include <string_view>
#include "app/main_window.h"
#include "app/sure_form.h"
#include "controls/kvt_button.h"
#include "dialogs/effects_form.h"
#include "gui_events.h"
#include "modal_answers.h"
#include "modal_helpers.h"
#include "player_window_fixture.h"
#include "settings/settings_tables.h"
#include "window_parts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace cw {
namespace {

// Chooses `file` (a full path) and accepts. selectFile() moves the dialog to the
// file's folder but leaves the name box alone while that box has the focus, and
// the dialog's folder listing, which ends late on a busy machine, may put its
// proposed name back; so the full path is typed into the box as well, and the
// dialog accepted at once, while it holds that path. Should it ever hold another,
// the dialog is cancelled: the test fails instead of answering a message box that
// nobody waits for.
void AcceptWithFile(QFileDialog* dialog, const QString& file) {
  dialog->selectFile(file);
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file);
  const QString chosen = dialog->selectedFiles().value(0);
  if (chosen != file) {
    ADD_FAILURE() << "the save dialog holds " << chosen.toStdString() << ", not " << file.toStdString();
    dialog->reject();
    return;
  }
  QMetaObject::invokeMethod(dialog, "accept");  // protected in QFileDialog
}

class Capture : public test::PlayerWindow {
 protected:
  // Clicks the capture button and answers the save dialog with `file`; returns
  // the name the dialog proposed.
  QString CaptureTo(const QString& file) {
    QString proposed;
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      AcceptWithFile(dialog, file);
    });
    Click(test::Part<TKVTButton>(*Form, "CAP_BUTTON"));
    return proposed;
  }
  // Chooses the effect named `name` in the Effects dialog, as a user does.
  void ChooseEffect(const char* name) {
    const auto named = std::find(kEffectNames.begin(), kEffectNames.end(), std::string_view(name));
    ASSERT_NE(named, kEffectNames.end());
    const auto tag = static_cast<int>(named - kEffectNames.begin());
    test::WhenModal<TForm_Effects>([tag](TForm_Effects* dialog) { test::Click(*test::EffectButton(*dialog, tag)); });
    Click(test::Part<TKVTButton>(*Form, "KVTButton5"));
    ASSERT_EQ(test::Part<TKVTButton>(*Form, "KVTButton5")->MYText(), name);
  }
  QTemporaryDir Folder;
};

TEST_F(Capture, SavesThePictureAtTheVideosSizeWithTheEffect) {
  const QString plain = Folder.filePath("plain.png"), inverted = Folder.filePath("inverted.png");
  const QString proposed = CaptureTo(plain);
  EXPECT_EQ(proposed, QFileInfo(test::Part<QLineEdit>(*Form, "path")->text()).fileName() + "_");
  ChooseEffect("Invert");
  CaptureTo(inverted);

  const QImage a = QImage(plain).convertToFormat(QImage::Format_RGB888);
  const QImage b = QImage(inverted).convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(a.size(), QSize(64, 48));  // the video's own size: no letterbox
  ASSERT_EQ(b.size(), a.size());
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (qRed(q) != 255 - qRed(p) || qGreen(q) != 255 - qGreen(p) || qBlue(q) != 255 - qBlue(p)) ++differing;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(Capture, AsksBeforeReplacingAFile) {
  const QString file = Folder.filePath("shot.png");
  CaptureTo(file);
  const qint64 size = QFileInfo(file).size();
  ASSERT_GT(size, 0);
  ChooseEffect("Invert");

  QString question;
  test::WhenModal<Tsure_Form>([&](Tsure_Form* prompt) {
    question = prompt->Label1->text();
    test::Click(*prompt->cancel_button);
  });
  CaptureTo(file);
  EXPECT_TRUE(question.startsWith("shot.png")) << question.toStdString();
  EXPECT_TRUE(question.endsWith("already exist,overwrite currently file?")) << question.toStdString();
  const QImage kept(file);
  ASSERT_FALSE(kept.isNull());

  test::WhenModal<Tsure_Form>([&](Tsure_Form* prompt) { test::Click(*prompt->ok_button); });
  CaptureTo(file);
  EXPECT_NE(QImage(file).convertToFormat(QImage::Format_RGB888),
            kept.convertToFormat(QImage::Format_RGB888));  // replaced by the inverted picture
}

// Accepting the proposed name ("clip.mp4_") saves the picture in the type chosen in
// the dialog, its extension added; a name with a picture extension of its own keeps it.
TEST_F(Capture, ANameWithoutAPictureExtensionIsSavedInTheChosenType) {
  const struct {
    const char* Filter;
    QString Typed;  // empty: the proposed name, as the dialog offers it
    QString Saved;
    QByteArray Format;
  } cases[] = {
      {"JPEG (*.jpg *.jpeg)", {}, {}, "jpeg"},
      {"PNG (*.png)", Folder.filePath("shot"), Folder.filePath("shot.png"), "png"},
      {"GIF (*.gif)", Folder.filePath("shot.v2"), Folder.filePath("shot.v2.gif"), "gif"},
      {"JPEG (*.jpg *.jpeg)", Folder.filePath("shot.BMP"), Folder.filePath("shot.BMP"), "bmp"},
  };
  for (const auto& c : cases) {
    QString saved = c.Saved;
    QString message;
    test::TModalAnswers answers([&](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      if (!dialog) {
        message = test::MessageText(modal);
        test::Press(modal, QMessageBox::Ok);
        return;
      }
      // Read first: choosing a type in the dialog puts its extension in the name box.
      QString typed = c.Typed;
      if (typed.isEmpty()) {
        typed = Folder.filePath(QFileInfo(dialog->selectedFiles().value(0)).fileName());
        saved = typed + ".jpg";
      }
      dialog->selectNameFilter(QString::fromLatin1(c.Filter));
      AcceptWithFile(dialog, typed);
    });
    Click(test::Part<TKVTButton>(*Form, "CAP_BUTTON"));
    SCOPED_TRACE(saved.toStdString());
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    QImageReader reader(saved);
    EXPECT_EQ(reader.format(), c.Format) << QDir(Folder.path()).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_EQ(reader.size(), QSize(64, 48));
  }
  EXPECT_TRUE(
      QFileInfo::exists(Folder.filePath(QFileInfo(test::Part<QLineEdit>(*Form, "path")->text()).fileName() + "_.jpg")));
}

TEST_F(Capture, AFailedWriteSaysSoAndLeavesNoFile) {
  const struct {
    const char* What;
    QString File;
  } cases[] = {
      {"missing folder", Folder.filePath("no such folder/shot.png")},
  };
  for (const auto& c : cases) {
    QString message;
    test::AnswerMessageBox(&message);
    CaptureTo(c.File);
    EXPECT_TRUE(message.startsWith("The picture could not be saved.")) << c.What << ": " << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.File)) << c.What;
  }
  EXPECT_TRUE(QDir(Folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Capture, WithoutAPictureReportsTheDecodersError) {
  Form->Decoder().CloseFile();  // as after a file that could not be opened
  QString message;
  test::AnswerMessageBox(&message);
  Click(test::Part<TKVTButton>(*Form, "CAP_BUTTON"));
  EXPECT_TRUE(message.startsWith("***ReadFrame failed: ")) << message.toStdString();
}

}  // namespace
}  // namespace cw
