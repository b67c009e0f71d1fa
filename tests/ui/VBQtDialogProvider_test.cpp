#include "AsUser.h"
#include "VBQtDialogProvider.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs step on the next modal window once it is up.
void OnNextModal(const std::function<void(QWidget *)> &step)
{
    QTimer::singleShot(0, [step] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            OnNextModal(step);
            return;
        }
        step(modal);
    });
}

// As root, the print dialog prints to no file behind a link that another account may change:
// that account could point it anywhere, and Qt's own check of the file would make it there. The
// box names the file and why, nothing is made, and the dialog stays for another choice.
TEST(VBQtDialogProviderTest, RootPrintsToNoFileBehindAnotherAccountsLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root is kept from another account's links";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString documents = dir.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_EQ(::chown(QFile::encodeName(documents).constData(), kNobody, kNoGroup), 0);
    const QString target = dir.filePath(QStringLiteral("chosen-by-another.pdf"));
    const QString offered = documents + QStringLiteral("/01-Sep-26 - 31-Dec-26.pdf");
    ASSERT_TRUE(QFile::link(target, offered));
    ASSERT_EQ(::lchown(QFile::encodeName(offered).constData(), kNobody, kNoGroup), 0);

    QString shownName;
    bool wasMadeAtOpen = true;
    QString told;
    OnNextModal([&](QWidget *dialog) {
        wasMadeAtOpen = QFileInfo::exists(target);
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            shownName = name->text();
        OnNextModal([&, dialog](QWidget *box) {
            told = qobject_cast<QMessageBox *>(box) ? qobject_cast<QMessageBox *>(box)->text()
                                                    : box->objectName();
            box->close();
            QTimer::singleShot(0, dialog, [dialog] { qobject_cast<QDialog *>(dialog)->reject(); });
        });
        qobject_cast<QDialog *>(dialog)->accept();
    });
    VBQtDialogProvider provider;
    VBCommonDialogProvider::PrinterRequest request;
    request.OfferedFileName = offered;
    request.Min = 1;
    request.Max = 1;
    EXPECT_FALSE(provider.ChoosePrinterPages(nullptr, &request));

    EXPECT_EQ(shownName, offered);
    EXPECT_FALSE(wasMadeAtOpen);
    EXPECT_EQ(told, QStringLiteral("Cannot write the file %1: it is a link in a folder of nobody, "
                                   "and root follows no such link.")
                        .arg(offered));
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
