// The page viewer widget, driven offscreen.

#include "platform/reportui/pageviewer.h"
#include "tests/report/pdfwords.h"
#include "tests/reportsupport/smallreport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kavlo::report;

class TestPageViewer : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        SmallReport small;
        int generations = 0;
        PageViewer viewer;

        Fixture()
        {
            for (int n = 0; n < 40; ++n)
                small.addRow(QStringLiteral("A"), 1, QStringLiteral("r%1").arg(n), 1.0);
            small.report.setBeforePrint([this] { ++generations; });
            viewer.resize(800, 600);
            viewer.setReport(&small.report);
            viewer.show();
        }
    };

private Q_SLOTS:
    void generatesOnceAndShowsFirstPage()
    {
        Fixture f;
        QSignalSpy pages(&f.viewer, &PageViewer::pageChanged);
        QSignalSpy statuses(&f.viewer, &PageViewer::statusChanged);
        QCOMPARE(f.viewer.absolutePageNo(), 0);
        f.viewer.generate();
        QCOMPARE(f.generations, 1);
        QCOMPARE(f.viewer.pageCount(), 3);
        QCOMPARE(f.viewer.absolutePageNo(), 1);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.at(0).at(0).toInt(), 1);
        QCOMPARE(f.viewer.status(), QStringLiteral("Página 1 de 3"));
        QCOMPARE(statuses.last().at(0).toString(), QStringLiteral("Página 1 de 3"));
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QList<int>>("pages"); // page after each move
        QTest::addColumn<int>("signals");
        QTest::newRow("next, next, prior") << QStringLiteral("nnP") << QList<int>{2, 3, 2} << 3;
        QTest::newRow("last, first") << QStringLiteral("lf") << QList<int>{3, 1} << 2;
        QTest::newRow("prior on the first page stays") << QStringLiteral("P") << QList<int>{1} << 0;
        QTest::newRow("next on the last page stays")
            << QStringLiteral("lnn") << QList<int>{3, 3, 3} << 1;
        QTest::newRow("absolute") << QStringLiteral("2") << QList<int>{2} << 1;
        QTest::newRow("beyond the end shows the last") << QStringLiteral("9") << QList<int>{3} << 1;
        QTest::newRow("zero shows the first") << QStringLiteral("n0") << QList<int>{2, 1} << 2;
    }
    void navigation()
    {
        QFETCH(QString, moves);
        QFETCH(QList<int>, pages);
        QFETCH(int, signals);
        Fixture f;
        f.viewer.generate();
        QSignalSpy changed(&f.viewer, &PageViewer::pageChanged);
        QSignalSpy statuses(&f.viewer, &PageViewer::statusChanged);
        for (qsizetype i = 0; i < moves.size(); ++i) {
            const QChar move = moves.at(i);
            if (move == u'n')
                f.viewer.nextPage();
            else if (move == u'P')
                f.viewer.priorPage();
            else if (move == u'f')
                f.viewer.firstPage();
            else if (move == u'l')
                f.viewer.lastPage();
            else
                f.viewer.gotoPage(move.digitValue());
            QCOMPARE(f.viewer.absolutePageNo(), pages.at(i));
        }
        QCOMPARE(changed.size(), signals);
        if (signals > 0) {
            QCOMPARE(changed.last().at(0).toInt(), pages.last());
            QCOMPARE(statuses.last().at(0).toString(),
                     QStringLiteral("Página %1 de 3").arg(pages.last()));
        }
        // Moving between pages repaints; it never lays the report out again.
        QCOMPARE(f.generations, 1);
    }

    void zoom_data()
    {
        QTest::addColumn<PageViewer::ZoomSetting>("zoom");
        QTest::addColumn<int>("percent");
        QTest::newRow("page width") << PageViewer::ZoomSetting::PageWidth << 0;
        QTest::newRow("whole page") << PageViewer::ZoomSetting::WholePage << 0;
        QTest::newRow("10%") << PageViewer::ZoomSetting::Percentage << 10;
        QTest::newRow("100%") << PageViewer::ZoomSetting::Percentage << 100;
        QTest::newRow("150%") << PageViewer::ZoomSetting::Percentage << 150;
    }
    void zoom()
    {
        QFETCH(PageViewer::ZoomSetting, zoom);
        QFETCH(int, percent);
        Fixture f;
        f.viewer.generate();
        if (zoom == PageViewer::ZoomSetting::Percentage)
            f.viewer.setZoomPercentage(percent);
        else
            f.viewer.setZoomSetting(zoom);
        QCOMPARE(f.viewer.zoomSetting(), zoom);
        QCoreApplication::processEvents();
        const QImage page = f.viewer.pageImage();
        const int dead = f.viewer.deadSpace();
        const qreal realWidth = 100 / 25.4 * f.viewer.logicalDpiX(); // the page is 100 mm wide
        switch (zoom) {
        case PageViewer::ZoomSetting::PageWidth:
            // Within one dot per inch of the view's width.
            QVERIFY2(page.width() + 2 * dead <= f.viewer.viewport()->width() &&
                         page.width() + 2 * dead >=
                             f.viewer.viewport()->width() - realWidth / 96 - 1,
                     qPrintable(QStringLiteral("page %1, viewport %2")
                                    .arg(page.width())
                                    .arg(f.viewer.viewport()->width())));
            break;
        case PageViewer::ZoomSetting::WholePage:
            QVERIFY(page.width() + 2 * dead <= f.viewer.viewport()->width());
            QVERIFY(qAbs(page.height() + 2 * dead - f.viewer.viewport()->height()) <= 3);
            QCOMPARE(f.viewer.verticalScrollBar()->maximum(), 0);
            break;
        case PageViewer::ZoomSetting::Percentage:
            QCOMPARE(f.viewer.zoomPercentage(), percent);
            QVERIFY(qAbs(page.width() - realWidth * percent / 100) <= 2);
            break;
        }
        QCOMPARE(f.generations, 1);
    }

    void pageIsPainted()
    {
        Fixture f;
        f.viewer.generate();
        f.viewer.setZoomPercentage(100);
        const QImage first = f.viewer.pageImage();
        QVERIFY(first.pixelColor(0, 0) == Qt::white);
        // Something dark where the first row's text is (row at 20 mm from the top, 5 mm in).
        const qreal px = f.viewer.logicalDpiX() / 25.4;
        bool ink = false;
        for (int y = int(15 * px); y < int(20 * px) && !ink; ++y) {
            for (int x = int(5 * px); x < int(15 * px) && !ink; ++x)
                ink = qGray(first.pixel(x, y)) < 128;
        }
        QVERIFY(ink);
        // On the view, the dead space around the page keeps the viewport's colour.
        const QImage shown = f.viewer.grab().toImage();
        const int dead = f.viewer.deadSpace();
        QWidget *canvas = f.viewer.widget();
        QCOMPARE(shown.pixel(canvas->mapTo(&f.viewer, QPoint(dead / 2, dead / 2))),
                 f.viewer.viewport()->palette().color(f.viewer.viewport()->backgroundRole()).rgb());
        QCOMPARE(shown.pixel(canvas->mapTo(&f.viewer, QPoint(dead, dead))), first.pixel(0, 0));
        f.viewer.nextPage();
        QVERIFY(f.viewer.pageImage() != first);
    }

    void scrollBarsForThePreview()
    {
        Fixture f;
        f.viewer.generate();
        f.viewer.setZoomPercentage(150);
        QVERIFY(f.viewer.verticalRange() > f.viewer.clientHeight());
        QVERIFY(f.viewer.verticalIncrement() > 0);
        const int bottom = f.viewer.verticalRange() - f.viewer.clientHeight();
        f.viewer.setVerticalPosition(bottom);
        QCOMPARE(f.viewer.verticalPosition(), bottom);
        f.viewer.setVerticalPosition(bottom + 100);
        QCOMPARE(f.viewer.verticalPosition(), bottom);
        f.viewer.setVerticalPosition(0);
        QCOMPARE(f.viewer.verticalPosition(), 0);
        f.viewer.resize(300, 300);
        QVERIFY(f.viewer.horizontalRange() > f.viewer.clientWidth());
        f.viewer.setHorizontalPosition(f.viewer.horizontalIncrement());
        QCOMPARE(f.viewer.horizontalPosition(), f.viewer.horizontalIncrement());
    }

    void printsThroughTheDialog_data()
    {
        QTest::addColumn<bool>("allowFile");
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true << true;
        QTest::newRow("cancelled") << true << false;
        QTest::newRow("print to file not allowed") << false << false;
    }
    void printsThroughTheDialog()
    {
        QFETCH(bool, allowFile);
        QFETCH(bool, accept);
        Fixture f;
        f.small.report.setAllowPrintToFile(allowFile);
        f.viewer.generate();
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("printed.pdf"));
        bool sawDialog = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            sawDialog = dialog != nullptr;
            if (!dialog)
                return;
            sawDialog = dialog->testOption(QAbstractPrintDialog::PrintToFile) == allowFile &&
                        dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            if (!accept) {
                dialog->reject();
                return;
            }
            // Chooses the dialog's own "print to file" entry, as a user would.
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            if (!printers || !file)
                return;
            printers->setCurrentIndex(printers->count() - 1);
            file->setText(fileName);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        bool printed = false;
        QVERIFY_THROWS_NO_EXCEPTION(printed = f.viewer.print());
        QCOMPARE(printed, accept);
        QVERIFY(sawDialog);
        // Printing generates again with the same parameters; the viewer keeps its pages.
        QCOMPARE(f.generations, accept ? 2 : 1);
        QCOMPARE(f.viewer.pageCount(), 3);
        QCOMPARE(QFile::exists(fileName), accept);
        if (accept)
            QCOMPARE(PdfWords::load(fileName).pageCount(), 3);
    }

    void emptyViewer()
    {
        PageViewer viewer;
        viewer.nextPage();
        viewer.setZoomSetting(PageViewer::ZoomSetting::WholePage);
        QCOMPARE(viewer.pageCount(), 0);
        QCOMPARE(viewer.absolutePageNo(), 0);
        QVERIFY(viewer.pageImage().isNull());
    }
};

QObject *createTestPageViewer()
{
    return new TestPageViewer;
}

#include "tst_pageviewer.moc"
