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
#include "app/Background.h"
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

    // Chooses `path` in the next file dialog and taps the upload button; the import
    // then runs on a thread of its own.
    void upload(const std::optional<QString>& path) {
        FileDialog::answerNextOpen(path);
        QTest::mouseClick(window.findChild<TapButton*>(QStringLiteral("UPLOAD")), Qt::LeftButton);
    }

    // Waits for the import to come back, and for what it shows.
    static bool finished() {
        const bool back = QTest::qWaitFor([] { return Background::pending() == 0; }, 60000);
        QCoreApplication::processEvents();
        return back;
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

// Notes every line the progress pop-up shows, in order, from the moment it opens,
// and the notice on show beside it at each change.
struct ProgressWatch {
    QStringList lines;
    QList<int> percents;
    QStringList noticesWhileShown;
    QColor noticeColour;
    int noticeDuration = 0;

    ProgressWatch(ProgressPopup* popup, QWidget* window) {
        QObject::connect(
            popup, &ProgressPopup::progressed, popup,
            [this, window](const QString& line, int percent) {
                lines << line;
                percents << percent;
                const NoticeBar* bar = NoticeBar::of(window);
                if (!bar->text().isEmpty() &&
                    (noticesWhileShown.isEmpty() || noticesWhileShown.last() != bar->text())) {
                    noticesWhileShown << bar->text();
                    noticeColour = bar->colour();
                    noticeDuration = bar->currentDuration();
                }
            });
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
    // Reading a pipe nobody writes to would wait for ever.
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
    QVERIFY(screen.finished());
    QCOMPARE(screen.notices(), QStringList{notice});
    QCOMPARE(NoticeBar::of(&screen.window)->colour(), AppColors::warning);
    QCOMPARE(topmostPopup(&screen.window), nullptr);
}

void TestPickFile::smallImportTellsTheCounts() {
    UploadScreen screen;
    QVERIFY(screen.provider->insertdata(Schema::Users, {{"army_no", "15000000"}}));
    screen.upload(screen.personnelFile(3));
    // A small file: no progress pop-up.
    QVERIFY(!screen.window.findChild<ProgressPopup*>());
    QVERIFY(screen.finished());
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

// The rows are stored on a thread of their own while the window keeps handling its
// events, and the pop-up shows every report of how far the import has got.
void TestPickFile::largeImportShowsProgress() {
    UploadScreen screen;
    const QString file = screen.personnelFile(5000);
    screen.upload(file);
    auto* popup = screen.window.findChild<ProgressPopup*>();
    QVERIFY(popup);
    ProgressWatch watch(popup, &screen.window);
    QVERIFY(screen.finished());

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

// CANCEL tapped while the import waits to begin (held here): nothing is stored.
void TestPickFile::cancelStoresNothing() {
    UploadScreen screen;
    const QString file = screen.personnelFile(5000);
    {
        Background::Hold hold;
        screen.upload(file);
        auto* popup = screen.window.findChild<ProgressPopup*>();
        QVERIFY(popup);
        ProgressWatch watch(popup, &screen.window);
        QTest::mouseClick(popup->findChild<TapButton*>(QStringLiteral("CANCEL")), Qt::LeftButton);
        QCOMPARE(watch.lines, QStringList{QStringLiteral("CANCELLING...")});
    }
    QVERIFY(screen.finished());
    QCOMPARE(screen.notices(), QStringList{"IMPORT CANCELLED: NOTHING IMPORTED"});
    QCOMPARE(screen.soldiers(), 0);
    QCOMPARE(scalar(*screen.provider, "SELECT count(*) FROM Bataliyan"), QStringLiteral("0"));
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&screen.window) == nullptr; }));
}

QTEST_MAIN(TestPickFile)
#include "tst_pickfile.moc"
