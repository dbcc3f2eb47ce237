// The compare commands, the Report tab and "&Report...".
#include "find_bar.h"
#include "report_page.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <fstream>

#include <unistd.h>

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void compareShowsTheReport();
    void secondRun_data();
    void secondRun();
    void enterAtTheOverwriteQuestionAppends();
    void otherDirectionNamesGraph2First();
    void openedReportThenRunWritesToTheWorkingFolder();
    void cancelledReportDialogChangesNothing();
    void unreadableReportKeepsTheText();
    void unwritableReportIsToldAfterTheRun();
    void aReportThatIsALibraryIsRefused_data();
    void aReportThatIsALibraryIsRefused();
    void afterARunTheViewStandsAtTheNewSection();
    void aReportThatGrowsIsShownAsLoaded();
    void selectedLinesAreCopied();
    void aHugeReportIsShownWithoutACopy();
    void theEndOfAnyLineCanBeReached();
    void keysSelect();
    void contextMenu();
    void findBar();
};

namespace {

QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot read %1>").arg(path);
    return QString::fromUtf8(file.readAll()).replace("\r\n", "\n");
}

QString reportText(const WindowFixture& f) { return f.reportText(); }

void append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The memory the process holds in RAM, from /proc (0 where it cannot be read).
qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The window shown, so that the Report tab has its real size.
void show(WindowFixture& f)
{
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
}

} // namespace

void ReportTest::compareShowsTheReport()
{
    WindowFixture f;
    f.loadPair("Tree6", "Tree6");
    QVERIFY(f.enabled("miG1_G2"));
    f.find<QTabWidget>("pcPages")->setCurrentIndex(0);
    f.trigger("miG1_G2");

    const QString report = f.workFolder() + "report.rep";
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 1);
    QCOMPARE(f.labelText("lbRepPath"), "Report Path: " + report);
    QVERIFY(f.dialogs.messages.isEmpty()); // a new file: no overwrite question
    QCOMPARE(reportText(f), fileText(report));
    const QStringList lines = reportText(f).split(u'\n');
    QCOMPARE(lines.value(0), QString());
    QCOMPARE(lines.value(1), QStringLiteral("[New Section]"));
    QVERIFY(lines.contains(" Looking for Embeddings of Tree6 in Tree6..."));
    QVERIFY(lines.contains(" 8 Substitutions found."));
    QCOMPARE(lines.filter("[End of Section]").size(), 1);
    QCOMPARE(f.find<QStatusBar>("sbBar")->currentMessage(), QStringLiteral("Ready to work."));
}

void ReportTest::secondRun_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("sections");
    QTest::newRow("No appends") << int(qm::MessageAnswer::No) << 2;
    QTest::newRow("Yes starts anew") << int(qm::MessageAnswer::Yes) << 1;
}

void ReportTest::secondRun()
{
    QFETCH(int, answer);
    QFETCH(int, sections);
    WindowFixture f;
    f.loadPair("Star5", "Chain7");
    f.trigger("miG1_G2");
    f.dialogs.answers.push_back(static_cast<qm::MessageAnswer>(answer));
    f.trigger("miG1_G2");

    QCOMPARE(f.dialogs.messages.size(), 1);
    const auto& question = f.dialogs.messages.constFirst();
    QCOMPARE(question.text, QStringLiteral("Report already exists. Overwrite it?"));
    QCOMPARE(question.caption, QStringLiteral("Attention"));
    QCOMPARE(question.buttons, qm::MessageButtons::YesNo);
    QCOMPARE(question.icon, qm::MessageIcon::Information);
    const QStringList lines = reportText(f).split(u'\n');
    QCOMPARE(lines.filter("[New Section]").size(), sections);
    QCOMPARE(lines.filter("[End of Section]").size(), sections);
    QCOMPARE(reportText(f), fileText(f.workFolder() + "report.rep"));
}

// The real message box, answered with Enter: the default button is No.
void ReportTest::enterAtTheOverwriteQuestionAppends()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.loadPair("Star5", "Chain7");
    f.trigger("miG1_G2");
    qm::ui::QtDialogs real;
    f.dialogs.shownBy = &real;
    QStringList asked;
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    enter.start(10);
    f.trigger("miG1_G2");
    enter.stop();

    QCOMPARE(asked, QStringList{"Report already exists. Overwrite it?"});
    QCOMPARE(fileText(f.workFolder() + "report.rep").count("[New Section]"), 2);
    QCOMPARE(reportText(f).count("[End of Section]"), 2);
}

void ReportTest::otherDirectionNamesGraph2First()
{
    WindowFixture f;
    f.loadPair("Star5", "Chain5");
    QVERIFY(f.enabled("miG2_G1"));
    f.trigger("miG2_G1");
    QVERIFY(reportText(f).split(u'\n').contains(" Looking for Embeddings of Chain5 in Star5..."));
}

void ReportTest::openedReportThenRunWritesToTheWorkingFolder()
{
    WindowFixture f;
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath("other.rep");
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\r\n[New Section]\r\nearlier run\r\n");
    }
    f.dialogs.files << other;
    f.trigger("miOpRep");
    const auto& request = f.dialogs.fileRequests.constLast();
    QCOMPARE(request.title, QStringLiteral("Open Library"));
    QCOMPARE(request.filter, QStringLiteral("Report (*.rep)"));
    QCOMPARE(request.folder + u'/', f.workFolder());
    QCOMPARE(request.extension, QStringLiteral("rep"));
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 1);
    QCOMPARE(f.labelText("lbRepPath"), "Report Path: " + other);
    QCOMPARE(reportText(f), QStringLiteral("\n[New Section]\nearlier run\n"));

    f.loadPair("Star5", "Chain7");
    f.trigger("miG1_G2");
    QCOMPARE(f.labelText("lbRepPath"), "Report Path: " + f.workFolder() + "report.rep");
    QVERIFY(QFile::exists(f.workFolder() + "report.rep"));
    QCOMPARE(fileText(other), QStringLiteral("\n[New Section]\nearlier run\n"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void ReportTest::cancelledReportDialogChangesNothing()
{
    WindowFixture f;
    const QString greeting = reportText(f);
    f.find<QTabWidget>("pcPages")->setCurrentIndex(2);
    f.trigger("miOpRep");
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 2);
    QCOMPARE(f.labelText("lbRepPath"), QStringLiteral("Report Path: "));
    QCOMPARE(reportText(f), greeting);
}

void ReportTest::unreadableReportKeepsTheText()
{
    WindowFixture f;
    const QString greeting = reportText(f);
    const QString missing = f.workFolder() + "gone.rep";
    f.dialogs.files << missing;
    f.trigger("miOpRep");
    QCOMPARE(f.labelText("lbRepPath"), "Report Path: " + missing);
    QCOMPARE(reportText(f), greeting);
    QCOMPARE(f.dialogs.messages.size(), 1);
    const auto& error = f.dialogs.messages.constFirst();
    QCOMPARE(error.text, "Cannot open file \"" + missing + "\". No such file or directory");
    QCOMPARE(error.caption, QStringLiteral("Quillmore"));
    QCOMPARE(error.icon, qm::MessageIcon::Error);
}

void ReportTest::unwritableReportIsToldAfterTheRun()
{
    WindowFixture f;
    f.loadPair("Tree6", "Tree6");
    const QString report = f.workFolder() + "report.rep";
    QVERIFY(QDir().mkdir(report)); // a folder where the report should go
    f.dialogs.messages.clear();
    f.trigger("miG1_G2");

    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 1);
    const QStringList texts = f.dialogs.messageTexts();
    QCOMPARE(texts.size(), 2); // the lost run first, then the report that cannot be shown
    QCOMPARE(texts.value(0), "The report \"" + report
                                 + "\" could not be written; the lines of this run are missing from it. Is a directory");
    QVERIFY(texts.value(1).startsWith("Cannot open file \"" + report + "\"."));
}

void ReportTest::aReportThatIsALibraryIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the library itself") << QStringLiteral("itself");
    QTest::newRow("a hard link to it") << QStringLiteral("hard link");
    QTest::newRow("a symbolic link to it") << QStringLiteral("symbolic link");
}

// The run would write over the library it reads: the window says so, writes
// nothing and stays where it was.
void ReportTest::aReportThatIsALibraryIsRefused()
{
    QFETCH(QString, name);
    WindowFixture f;
    const QString report = f.workFolder() + "report.rep";
    const QString library = name == "itself" ? report : f.workFolder() + "trees.drg";
    QVERIFY(QFile::copy(fixture("trees.drg"), library));
    if (name == "hard link")
        QCOMPARE(link(QFile::encodeName(library).constData(), QFile::encodeName(report).constData()), 0);
    if (name == "symbolic link")
        QVERIFY(QFile::link("trees.drg", report));
    const QString before = fileText(library);
    f.openLibrary(fixture("trees.drg"));
    f.openLibrary(library);
    f.pick(1, "Tree6");
    f.pick(2, "Tree6");
    const int page = f.find<QTabWidget>("pcPages")->currentIndex();
    const QString shown = reportText(f);
    f.dialogs.messages.clear();
    f.trigger("miG1_G2");

    QCOMPARE(f.dialogs.messages.size(), 1);
    const ScriptedDialogs::Message refusal = f.dialogs.messages.constFirst();
    QCOMPARE(refusal.text, "The report \"" + report + "\" is the same file as the library \"" + library
                               + "\" of slot 2, which the run reads; nothing was written.");
    QCOMPARE(refusal.caption, QStringLiteral("Warning!"));
    QCOMPARE(refusal.icon, qm::MessageIcon::Warning);
    QCOMPARE(refusal.buttons, qm::MessageButtons::Ok);
    QCOMPARE(fileText(library), before);
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), page);
    QCOMPARE(reportText(f), shown);
    QVERIFY(f.enabled("miG1_G2"));
}

void ReportTest::afterARunTheViewStandsAtTheNewSection()
{
    WindowFixture f;
    show(f);
    f.loadPair("Tree6", "Tree6");
    f.trigger("miG1_G2");
    auto* view = f.reportView();
    QCOMPARE(view->topOffset(), 0);
    const QString report = f.workFolder() + "report.rep";
    const qint64 firstSection = QFileInfo(report).size();

    f.trigger("miG1_G2"); // No: appended
    QCOMPARE(view->topOffset(), firstSection);
    QCOMPARE(view->visibleLines().mid(0, 2), QStringList({QString(), QStringLiteral("[New Section]")}));
    QVERIFY(view->visibleLines().size() > 20);

    f.dialogs.files << report;
    f.trigger("miOpRep");
    QCOMPARE(view->topOffset(), 0);
    QCOMPARE(reportText(f).count("[New Section]"), 2);
}

void ReportTest::aReportThatGrowsIsShownAsLoaded()
{
    WindowFixture f;
    const QString report = f.workFolder() + "grows.rep";
    append(report, "\r\n[New Section]\r\n[End of Section]\r\n");
    f.dialogs.files << report;
    f.trigger("miOpRep");
    append(report, "\r\n[New Section]\r\n from a second window\r\n");
    QTest::keyClick(f.reportView(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(reportText(f), QStringLiteral("\n[New Section]\n[End of Section]\n"));
    QCOMPARE(f.reportView()->visibleLines().last(), QString());
}

void ReportTest::selectedLinesAreCopied()
{
    WindowFixture f;
    show(f);
    f.loadPair("Tree6", "Tree6");
    f.trigger("miG1_G2");
    auto* view = f.reportView();
    QWidget* lines = view->viewport();
    const int height = view->fontMetrics().lineSpacing();
    const auto row = [&](int k) { return QPoint(1, 4 + k * height + height / 2); };

    // From the start of the second line to the start of the fourth.
    QTest::mouseClick(lines, Qt::LeftButton, {}, row(1));
    QTest::mouseClick(lines, Qt::LeftButton, Qt::ShiftModifier, row(3));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("[New Section]\n    [Graph Data]\n"));

    // Dragging within a line takes the characters passed over.
    const int columns = view->fontMetrics().horizontalAdvance(QStringLiteral("    [Graph"));
    QTest::mousePress(lines, Qt::LeftButton, {}, row(2));
    QTest::mouseMove(lines, row(2) + QPoint(3 + columns, 0));
    QTest::mouseRelease(lines, Qt::LeftButton, {}, row(2) + QPoint(3 + columns, 0));
    QCOMPARE(view->selectedText(), QStringLiteral("    [Graph"));
}

// Several hundred megabytes: shown at once, first and last lines, and
// neither the view nor the process holds a copy.
void ReportTest::aHugeReportIsShownWithoutACopy()
{
    WindowFixture f;
    show(f);
    const QString report = f.workFolder() + "huge.rep";
    QByteArray block;
    for (int k = 0; block.size() < (1 << 20); ++k)
        block += " " + QByteArray::number(k) + ")   1   7  12 4031 5118  977 2210 3301 4096  511 \r\n";
    {
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\r\n[New Section]\r\n");
        for (int k = 0; k < 300; ++k)
            QCOMPARE(file.write(block), block.size());
        file.write(" 123456789 Substitutions found.\r\n[End of Section]\r\n");
    }
    QVERIFY(QFileInfo(report).size() > 300 << 20);
    const qint64 before = residentBytes();
    f.dialogs.files << report;
    f.trigger("miOpRep");
    QVERIFY(f.dialogs.messages.isEmpty());

    auto* view = f.reportView();
    QCOMPARE(view->visibleLines().mid(0, 3), QStringList({QString(), "[New Section]", " 0)   1   7  12 4031 5118  977 2210 3301 4096  511 "}));
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    const QStringList last = view->visibleLines();
    QCOMPARE(last.mid(last.size() - 3),
             QStringList({" 123456789 Substitutions found.", QStringLiteral("[End of Section]"), QString()}));
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view->topOffset(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->topOffset(), 2);
    QWheelEvent notch(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &notch);
    const QString wheeled = " " + QString::number(QApplication::wheelScrollLines() - 1) + ")  ";
    QVERIFY2(view->visibleLines().value(0).startsWith(wheeled), qPrintable(view->visibleLines().value(0)));
    // Over the scroll bar too the wheel moves by lines, back up to the second.
    QWheelEvent back(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->verticalScrollBar(), &back);
    QCOMPARE(view->topOffset(), 2);

    QVERIFY2(view->heldBytes() < (1 << 20), qPrintable(QString::number(view->heldBytes())));
    const qint64 grown = residentBytes() - before;
    QVERIFY2(grown < (64 << 20), qPrintable(QString::number(grown)));

    // Too big to copy: said so, and the clipboard keeps what it held.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    view->selectAll();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].text, "The selection is too big to copy: " + QString::number((QFileInfo(report).size() >> 20) + 1)
                                             + " MB, of at most 64 MB at a time. Select less and copy again.");
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Quillmore"));
}

// A line of three million characters is wider than any pixel range; End
// and the scroll bar still reach its end, Home its start.
void ReportTest::theEndOfAnyLineCanBeReached()
{
    WindowFixture f;
    show(f);
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    constexpr qint64 length = 3'000'000;
    const QString report = f.workFolder() + "wide.rep";
    append(report, "\r\n" + QByteArray(length - 3, '7') + "END\r\nnext\r\n");
    f.dialogs.files << report;
    f.trigger("miOpRep");
    auto* view = f.reportView();
    QScrollBar* across = view->horizontalScrollBar();
    const qint64 inSight = (view->viewport()->width() - 8) / view->fontMetrics().horizontalAdvance(u'0');

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 4 + view->fontMetrics().lineSpacing() * 3 / 2));
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->caret(), 2 + length);
    QVERIFY2(view->leftColumn() > length - inSight && view->leftColumn() <= length, qPrintable(QString::number(view->leftColumn())));
    {
        // The caret stands right after the last character painted.
        const int height = view->fontMetrics().lineSpacing();
        const QImage withCaret = view->viewport()->grab().toImage();
        view->clearFocus();
        const QImage without = view->viewport()->grab().toImage();
        view->setFocus();
        int caretX = -1, textEnd = -1;
        for (int x = 0; x < without.width(); ++x)
            for (int y = 4 + height; y < 4 + 2 * height; ++y) {
                if (withCaret.pixel(x, y) != without.pixel(x, y))
                    caretX = x;
                if (qGray(without.pixel(x, y)) < 128)
                    textEnd = x;
            }
        QVERIFY2(caretX > textEnd && caretX <= textEnd + view->fontMetrics().horizontalAdvance(u'0'),
                 qPrintable(QStringLiteral("caret %1, text to %2").arg(caretX).arg(textEnd)));
    }
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(view->selectedText(), QStringLiteral("END"));
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->leftColumn(), 0);
    QCOMPARE(view->caret(), 2);

    across->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(view->leftColumn() > length - inSight);
    QVERIFY(view->leftColumn() + inSight >= length);
    // Clicking at the right edge lands near the end of the line.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->viewport()->width() - 10, 4 + view->fontMetrics().lineSpacing() * 3 / 2));
    QVERIFY2(view->caret() > length - inSight && view->caret() <= length + 2, qPrintable(QString::number(view->caret())));
}

// Shift with the movement keys selects from the caret, which a click puts
// down; Ctrl+C copies.
void ReportTest::keysSelect()
{
    WindowFixture f;
    show(f);
    f.loadPair("Tree6", "Tree6");
    f.trigger("miG1_G2");
    auto* view = f.reportView();
    const int height = view->fontMetrics().lineSpacing();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(1, 4 + height + height / 2));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view->selectedText(), QStringLiteral("[New Section]\n    [Graph Data]\n"));
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(view->selectedText().startsWith("[New Section]\n    [Graph Data]\n       Library 1: "));
    QVERIFY(view->selectedText().endsWith("trees.drg\n"));
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(view->selectedText(), QStringLiteral("[New Section]\n"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("[New Section]\n"));

    const int rows = view->visibleLines().size();
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ShiftModifier);
    QCOMPARE(view->selectedText().count(u'\n'), rows + 1); // from line 1 to a page below line 2
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->selectedText(), f.reportText().mid(1));
    QVERIFY(view->visibleLines().contains("[End of Section]"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

// Copy, Select All and Find, in that order.
void ReportTest::contextMenu()
{
    WindowFixture f;
    show(f);
    f.loadPair("Tree6", "Tree6");
    f.trigger("miG1_G2");
    auto* view = f.reportView();
    QStringList offered;
    bool copyOffered = true;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                offered << action->text();
        copyOffered = menu->actions().value(0)->isEnabled();
        menu->actions().value(1)->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), view->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(view->viewport(), &event);
    QCOMPARE(offered, QStringList({"&Copy", "Select &All", "&Find..."}));
    QVERIFY(!copyOffered); // nothing was selected
    QCOMPARE(view->selectedText(), f.reportText());
}

// Ctrl+Shift+F opens the bar; Enter, Shift+Enter, F3 and Shift+F3 find the
// next and the previous match, going round the ends; case is chosen; Esc
// closes the bar. The field keeps its width, and a note goes once the
// search changes.
void ReportTest::findBar()
{
    WindowFixture f;
    show(f);
    const QString report = f.workFolder() + "find.rep";
    append(report, "\r\n[New Section]\r\n alpha one\r\n Beta\r\n ALPHA two\r\n[End of Section]\r\n");
    f.dialogs.files << report;
    f.trigger("miOpRep");
    auto* page = f.find<qm::ui::ReportPage>("tsReport");
    auto* view = f.reportView();
    auto* bar = page->findBar;
    QVERIFY(bar->isHidden());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(bar->field->hasFocus());
    QVERIFY(view->geometry().bottom() < bar->geometry().top());

    const auto found = [&] {
        if (!QTest::qWaitFor([&] { return !page->searching(); }))
            return QStringList{"still searching"};
        QCoreApplication::processEvents(); // the result is told after the search has ended
        return QStringList{view->selectedText(), bar->note->text()};
    };
    QTest::keyClicks(bar->field, "alpha");
    QTest::keyClick(bar->field, Qt::Key_Return);
    QCOMPARE(found(), QStringList({"alpha", ""}));
    QCOMPARE(view->selectionStart(), 18);
    QTest::keyClick(bar->field, Qt::Key_Return);
    QCOMPARE(found(), QStringList({"ALPHA", ""}));
    QTest::keyClick(bar->field, Qt::Key_F3);
    QCOMPARE(found(), QStringList({"alpha", "Found from the top"}));
    QTest::keyClick(bar->field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(found(), QStringList({"ALPHA", "Found from the bottom"}));
    // The field keeps its width whatever the bar tells, searching included.
    const auto fieldWidth = [&] {
        bar->layout()->activate();
        return bar->field->width();
    };
    const int width = fieldWidth();
    QVERIFY(width >= 150);
    bar->showSearching(true);
    QCOMPARE(fieldWidth(), width);
    bar->showSearching(false);
    bar->setNote("Found from the bottom");
    QCOMPARE(fieldWidth(), width);
    // The note goes when the search changes.
    QTest::keyClick(bar->field, Qt::Key_A);
    QCOMPARE(bar->note->text(), QString());
    QTest::keyClick(bar->field, Qt::Key_Backspace);
    bar->setNote("Found from the bottom");
    bar->matchCase->setChecked(true);
    QCOMPARE(bar->note->text(), QString());
    bar->matchCase->setChecked(false);
    QTest::keyClick(view, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(found(), QStringList({"alpha", ""}));
    bar->matchCase->setChecked(true);
    bar->field->setText("Alpha");
    bar->next->click();
    QCOMPARE(found(), QStringList({"alpha", "Not found"}));

    QTest::keyClick(bar->field, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QVERIFY(view->hasFocus());
    QCOMPARE(view->geometry().bottom(), page->height() - 1);
    // F3 opens the bar again and goes on with what it held.
    bar->matchCase->setChecked(false);
    QTest::keyClick(view, Qt::Key_F3);
    QVERIFY(bar->isVisible());
    QCOMPARE(found(), QStringList({"ALPHA", ""}));

    // Not over the other tabs.
    f.find<QTabWidget>("pcPages")->setCurrentIndex(2);
    QVERIFY(!f.enabled("miFind") && !f.enabled("miFindNext") && !f.enabled("miFindPrevious"));
    f.find<QTabWidget>("pcPages")->setCurrentIndex(1);
    QVERIFY(f.enabled("miFind"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

QM_UI_TEST_MAIN(ReportTest)
#include "report_test.moc"
