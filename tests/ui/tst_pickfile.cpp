// The upload of a personnel file from a screen: the file dialog, the progress
// pop-up with CANCEL for a large file, and what the operator is told.
#include <sys/stat.h>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "Csv.h"
#include "PersonnelCsv.h"
#include "Schema.h"
#include "TestSupport.h"
#include "app/PickFile.h"
#include "widgets/AppColors.h"
#include "widgets/FileDialog.h"
#include "widgets/MyButton.h"
#include "widgets/NoticeBar.h"
#include "widgets/PopupOverlay.h"
#include "widgets/ProgressPopup.h"
#include "widgets/Successpopup.h"
#include "widgets/TapButton.h"

namespace {

// A shown window with an upload button, standing for the data page or the JCO list.
struct UploadScreen {
    TempHome home;
    std::unique_ptr<CommonProvider> provider = seededProvider();
    QWidget window;

    UploadScreen() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(
            new MyButton(QStringLiteral("UPLOAD"), [this] { pickFile(&window, *provider); }));
        window.resize(1280, 720);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window)) {
            qWarning("the test window did not become active");
        }
    }

    QStringList notices() { return NoticeBar::of(&window)->messages(); }
    int soldiers() { return scalar(*provider, "SELECT count(*) FROM Users").toInt(); }

    // Chooses `path` in the next file dialog and taps the upload button.
    void upload(const std::optional<QString>& path) {
        FileDialog::answerNextOpen(path);
        QTest::mouseClick(window.findChild<TapButton*>(QStringLiteral("UPLOAD")), Qt::LeftButton);
    }

    QString personnelFile(int rows) {
        QList<QStringList> file{PersonnelCsv::headers()};
        for (int i = 0; i < rows; ++i) {
            file << QStringList{QString::number(15000000 + i),
                                "NK",
                                "Ram",
                                "A COY",
                                "5 RAJ RIF",
                                "12",
                                "05 Aug 2013",
                                "SHAPE 1",
                                "10",
                                "MARRIED",
                                "ok",
                                "20",
                                "EXAM APPEARED",
                                "0",
                                "-1",
                                "",
                                "1",
                                "",
                                "0",
                                ""};
        }
        return writePersonnelFile(home.downloadsDir(), file);
    }
};

// Watches the window while an import runs: each time events are handled it notes
// what the progress pop-up shows, and may tap its CANCEL.
struct ProgressWatch {
    QTimer timer;
    QStringList lines;
    QList<int> percents;
    QStringList noticesWhileShown;  // the notice on show beside the pop-up, each change
    QColor noticeColour;
    int noticeDuration = 0;
    int turns = 0;

    ProgressWatch(QWidget* window, bool cancel) {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, window, cancel] {
            ++turns;
            auto* popup = window->findChild<ProgressPopup*>();
            if (!popup) {
                return;
            }
            if (lines.isEmpty() || lines.last() != popup->line()) {
                lines << popup->line();
                percents << popup->percent();
            }
            const NoticeBar* bar = NoticeBar::of(window);
            if (noticesWhileShown.isEmpty() || noticesWhileShown.last() != bar->text()) {
                noticesWhileShown << bar->text();
                noticeColour = bar->colour();
                noticeDuration = bar->currentDuration();
            }
            auto* button = popup->findChild<TapButton*>(QStringLiteral("CANCEL"));
            if (cancel && button && button->isEnabled()) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        timer.start();
    }
};

Successpopup* resultPopup(QWidget* window) {
    PopupOverlay* popup = topmostPopup(window);
    return popup ? popup->findChild<Successpopup*>() : nullptr;
}

}  // namespace

class TestPickFile : public QObject {
    Q_OBJECT

  private slots:
    void dialogCancelled();
    void refusals_data();
    void refusals();
    void smallImportTellsTheCounts();
    void largeImportShowsProgress();
    void cancelStoresNothing();
};

void TestPickFile::dialogCancelled() {
    UploadScreen screen;
    screen.provider->pageIndex = 4;
    screen.upload(std::nullopt);
    QCOMPARE(screen.notices(), QStringList());
    QCOMPARE(topmostPopup(&screen.window), nullptr);
    QCOMPARE(screen.provider->pageIndex, 0);  // reloaded all the same
    QVERIFY(!screen.provider->isUserLoading);
}

void TestPickFile::refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("notice");
    const QByteArray header = Csv::encode({PersonnelCsv::headers()});
    QTest::newRow("other name") << "soldiers.csv" << header << "PLEASE SELECT A VALID FILE";
    QTest::newRow("header only") << "BREVANEAll-USERS.csv" << header << "NO USERS FOUND TO IMPORT";
    QTest::newRow("not UTF-8") << "BREVANEAll-USERS.csv" << header + "\r\n\xFF"
                               << "NOTHING IMPORTED: the file is not UTF-8 text (invalid byte at "
                                  "offset " +
                                      QString::number(header.size() + 2) + ")";
    QTest::newRow("a quote never closed")
        << "BREVANEAll-USERS.csv" << header + "\r\n1,NK,\"RAM\r\n2,NK,SHAM"
        << "row 2: a quoted cell is never closed; nothing imported";
    // Reading a pipe nobody writes to would hang the window for ever.
    QTest::newRow("a pipe") << "fifo-BREVANEAll-USERS.csv" << QByteArray()
                            << "NOTHING IMPORTED: cannot read fifo-BREVANEAll-USERS.csv: it is not "
                               "a regular file (a device, a pipe or a socket)";
}

void TestPickFile::refusals() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, notice);
    UploadScreen screen;
    const QString path = screen.home.path() + '/' + name;
    if (name.startsWith("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        writeBytes(path, bytes);
    }
    screen.upload(path);
    QCOMPARE(screen.notices(), QStringList{notice});
    QCOMPARE(NoticeBar::of(&screen.window)->colour(), AppColors::warning);
    QCOMPARE(topmostPopup(&screen.window), nullptr);
}

void TestPickFile::smallImportTellsTheCounts() {
    UploadScreen screen;
    QVERIFY(screen.provider->insertdata(Schema::Users, {{"army_no", "15000000"}}));
    screen.upload(screen.personnelFile(3));
    // The notice of the rows being stored is gone with the storing: the result says
    // what was done.
    QCOMPARE(screen.notices(), QStringList());
    Successpopup* result = resultPopup(&screen.window);
    QVERIFY(result);
    QCOMPARE(result->message(), QStringLiteral("ADDED 2, UPDATED 0, SKIPPED 1"));
    QCOMPARE(screen.soldiers(), 3);
    QCOMPARE(screen.provider->allUsers.size(), 3);
    QCOMPARE(screen.provider->addedbn, QStringLiteral("5 RAJ RIF"));

    QTest::mouseClick(result->findChild<TapButton*>(QStringLiteral("OKAY")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&screen.window) == nullptr; }));
}

// The window keeps handling its events while rows are stored, and shows how far
// the import has got.
void TestPickFile::largeImportShowsProgress() {
    UploadScreen screen;
    const QString file = screen.personnelFile(5000);
    ProgressWatch watch(&screen.window, false);
    screen.upload(file);
    watch.timer.stop();

    QVERIFY2(watch.lines.size() >= 2, qPrintable(watch.lines.join(" / ")));
    QVERIFY2(watch.lines.first().endsWith(" ROWS DONE"), qPrintable(watch.lines.first()));
    QCOMPARE(watch.lines.last(), QStringLiteral("5000 ROWS DONE, SAVING..."));
    QCOMPARE(watch.percents.last(), 100);
    QVERIFY(std::is_sorted(watch.percents.cbegin(), watch.percents.cend()));

    QVERIFY(QTest::qWaitFor([&] { return !screen.window.findChild<ProgressPopup*>(); }));
    Successpopup* result = resultPopup(&screen.window);
    QVERIFY(result);
    QCOMPARE(result->message(), QStringLiteral("ADDED 5000, UPDATED 0, SKIPPED 0"));
    // The green notice stood beside the progress while the rows were stored, and went
    // with them.
    QCOMPARE(watch.noticesWhileShown, QStringList{PersonnelImport::Uploading});
    QCOMPARE(watch.noticeColour, AppColors::success);
    QCOMPARE(watch.noticeDuration, PersonnelImport::kUploadingMs);
    QCOMPARE(screen.notices(), QStringList());
    QCOMPARE(screen.soldiers(), 5000);
}

void TestPickFile::cancelStoresNothing() {
    UploadScreen screen;
    const QString file = screen.personnelFile(5000);
    ProgressWatch watch(&screen.window, true);
    screen.upload(file);
    watch.timer.stop();

    QVERIFY(!watch.lines.isEmpty());
    QCOMPARE(screen.notices(), QStringList{"IMPORT CANCELLED: NOTHING IMPORTED"});
    QCOMPARE(screen.soldiers(), 0);
    QCOMPARE(scalar(*screen.provider, "SELECT count(*) FROM Bataliyan"), QStringLiteral("0"));
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&screen.window) == nullptr; }));
}

QTEST_MAIN(TestPickFile)
#include "tst_pickfile.moc"
