// The Help button ("?") with and without a web browser to show the user guide.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/main_window.h"
#include "controls/kvt_button.h"
#include "gui/modal_answers.h"
#include "player_window_fixture.h"
#include "window_parts.h"

namespace cw {
namespace {

// PATH holds only `folder` while it lives: the desktop's handler (xdg-open) is
// whatever the test puts there, or missing.
class TPathOnly {
 public:
  explicit TPathOnly(const QString& folder) : FSaved(qgetenv("PATH")) { qputenv("PATH", folder.toUtf8()); }
  ~TPathOnly() { qputenv("PATH", FSaved); }

 private:
  QByteArray FSaved;
};

class Help : public test::PlayerWindow {};

// Without a browser the guide can still be read: Help says where it is. With one,
// the guide opens and nothing is said.
TEST_F(Help, WithoutABrowserHelpSaysWhereTheGuideIs) {
  const QString guide = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/guide/index.html");
  ASSERT_TRUE(QFile::exists(guide));
  QTemporaryDir bin;
  const QString opened = bin.filePath(QStringLiteral("opened.txt"));
  const struct {
    const char* What;
    QByteArray Handler;  // the script standing in for xdg-open; empty: none at all
    bool Told;
  } cases[] = {
      {"no desktop handler", {}, true},
      {"no browser for the handler", "#!/bin/sh\nexit 3\n", true},
      {"a browser shows the guide", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.toUtf8() + "'\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    QFile::remove(opened);
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    script.remove();
    if (!c.Handler.isEmpty()) {
      ASSERT_TRUE(script.open(QIODevice::WriteOnly));
      script.write(c.Handler);
      script.close();
      script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const TPathOnly path(bin.path());
    QStringList shown;
    test::TModalAnswers answers([&](QWidget& modal) {
      shown << test::MessageText(modal);
      test::Press(modal, QMessageBox::Ok);
    });
    Click(test::Part<TKVTButton>(*Form, "KVTButton4"));
    if (c.Told) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
      EXPECT_EQ(shown, QStringList{"No web browser could show the user guide. It is here:\n" + guide});
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened); }, 10000));
      QTest::qWait(300);  // the handler's end is heard: still nothing to say
      EXPECT_TRUE(shown.isEmpty()) << shown.value(0).toStdString();
      QFile record(opened);
      ASSERT_TRUE(record.open(QIODevice::ReadOnly));
      EXPECT_EQ(QString::fromUtf8(record.readAll()), QUrl::fromLocalFile(guide).toString());
    }
  }
}

}  // namespace
}  // namespace cw
