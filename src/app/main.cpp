// brevane: the desktop program of the Brevane Support System.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "Bootstrap.h"
#include "CommonProvider.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevane Support System"));

    CommonProvider commonProvider;
    const DatabaseStart start = startDatabase(commonProvider);
    if (!start.ok) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Brevane Support System"),
            QStringLiteral("The database %1 cannot be opened.\n\n%2").arg(start.path, start.error));
        return 1;
    }

    QLabel window(QStringLiteral("Brevane Support System"));
    window.setWindowTitle(QStringLiteral("Brevane Support System"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
