// The document window that the export leaves open, after a user's session in it: typing, Enter, deleting and
// formatting in the tables and around them, selections from a cell beyond its table, cutting, pasting and inserting
// tables, then 撤消 step by step back to the start, through the run's own edits too (its window was shown before the
// run filled the document), 恢复 all the way, and 撤消 again through the user's share. After every step each table's
// grid agrees with its cells' spans and every block of the document and of each cell has its layout, laid out whole
// (the sanitizer build watches every read). The sessions are fixed by their seeds, so a failure repeats.

#include "ExportTestKit.h"
#include "TestPart.h"

#include "platform/docengine/Clipboard.h"
#include "platform/docengine/DocumentWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>

using namespace docengine;

namespace {

QAction* action(QWidget* w, const char* name)
{
    return w->findChild<QAction*>(QString::fromLatin1(name));
}

void typeKeys(QWidget* edit, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QList<QTextTable*> tablesOf(QTextFrame* frame)
{
    QList<QTextTable*> out;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            out.append(table);
        out += tablesOf(child);
    }
    return out;
}

QString blocksFault(QTextFrame* frame);

// What is wrong with a table: a grid place without its cell, a cell whose spans do not cover the places it holds, or a
// block of a cell without its layout. Each cell's spans are read once, at its first place.
QString tableFault(QTextTable* table)
{
    const int rows = table->rows(), columns = table->columns();
    int covered = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            const auto place = [&] {
                return QStringLiteral("table at %1, cell %2,%3").arg(table->firstPosition()).arg(r).arg(c);
            };
            if (!cell.isValid())
                return place() + QStringLiteral(": no cell");
            if (cell.row() != r || cell.column() != c)
                continue;
            const int rowSpan = cell.rowSpan(), columnSpan = cell.columnSpan();
            if (r + rowSpan > rows || c + columnSpan > columns)
                return place() + QStringLiteral(": spans beyond the grid");
            for (int i = r; i < r + rowSpan; ++i)
                for (int k = c; k < c + columnSpan; ++k)
                    if (table->cellAt(i, k) != cell)
                        return place() + QStringLiteral(": spans %1×%2, but %3,%4 is not its place")
                                             .arg(rowSpan)
                                             .arg(columnSpan)
                                             .arg(i)
                                             .arg(k);
            covered += rowSpan * columnSpan;
            if (cell.firstPosition() > cell.lastPosition())
                return place() + QStringLiteral(": an empty range");
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame* inner = it.currentFrame()) {
                    if (const QString fault = blocksFault(inner); !fault.isEmpty())
                        return fault;
                } else if (!it.currentBlock().isValid() || !it.currentBlock().layout()) {
                    return place() + QStringLiteral(": a block without its layout");
                }
            }
        }
    if (covered != rows * columns)
        return QStringLiteral("table at %1: its cells' spans cover %2 of its %3 places")
            .arg(table->firstPosition())
            .arg(covered)
            .arg(rows * columns);
    return {};
}

// What is wrong with a frame: a block without its layout, in it or in the tables it holds.
QString blocksFault(QTextFrame* frame)
{
    if (auto* table = qobject_cast<QTextTable*>(frame))
        return tableFault(table);
    if (frame->firstPosition() > frame->lastPosition())
        return QStringLiteral("frame at %1: an empty range").arg(frame->firstPosition());
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* inner = it.currentFrame()) {
            if (const QString fault = blocksFault(inner); !fault.isEmpty())
                return fault;
        } else if (!it.currentBlock().isValid() || !it.currentBlock().layout()) {
            return QStringLiteral("frame at %1: a block without its layout").arg(frame->firstPosition());
        }
    }
    return {};
}

// The structure checked, then the whole document laid out as the window would.
QString faultAfterStep(QTextDocument* text)
{
    if (const QString fault = blocksFault(text->rootFrame()); !fault.isEmpty())
        return fault;
    text->documentLayout()->documentSize(); // lays out whatever the step left to lay out
    return {};
}

} // namespace

class TestWordExportUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(false); }

    void cleanup()
    {
        WordApplication::quitAll();
        WordApplication::setDialogs(nullptr);
        Clipboard::clear();
        QCoreApplication::processEvents();
    }

    void cleanupTestCase() { WordApplication::setHeadless(true); }

    void undoAfterASession_data()
    {
        QTest::addColumn<quint32>("seed");
        int row = 0;
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
            if (rowInTestPart(row++))
                QTest::addRow("seed %u", seed) << seed;
    }

    void undoAfterASession()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        TestProgramFolder folder;
        exportkit::installTemplates(folder);
        exportkit::insertFullProject(QStringLiteral("202311001"));
        exportkit::writeSideFiles(folder, QStringLiteral("202311001"));
        WordApplication::setDialogs(&folder.dialogs);
        const Document doc = exportkit::exportProject(folder, QStringLiteral("202311001"));
        DocumentWindow* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<DocumentWindow*>(top); found && found->isVisible())
                w = found;
        QVERIFY(w);
        QVERIFY(QTest::qWaitFor([w] { return !w->isDriven(); }, 5000));
        QTextDocument* text = doc.textDocument();
        QVERIFY(text->documentLayout()->documentSize().height() > 0);
        EngineTextEdit* edit = w->textEdit;
        const int runSteps = text->availableUndoSteps(); // where the run's edits end in the history

        QStringList steps;
        const auto trail = [&] {
            return QStringLiteral("seed %1, steps %2").arg(seed).arg(steps.join(QLatin1Char(' ')));
        };
        // A place in a table (most of the time) or anywhere.
        const auto randomPosition = [&] {
            const QList<QTextTable*> tables = tablesOf(text->rootFrame());
            if (!tables.isEmpty() && rng.bounded(4) != 0) {
                QTextTable* table = tables.at(int(rng.bounded(int(tables.size()))));
                const QTextTableCell cell =
                    table->cellAt(int(rng.bounded(table->rows())), int(rng.bounded(table->columns())));
                return cell.firstPosition() + int(rng.bounded(cell.lastPosition() - cell.firstPosition() + 1));
            }
            return int(rng.bounded(text->characterCount()));
        };
        const auto place = [&](int anchor, int position) {
            const int end = text->characterCount() - 1;
            QTextCursor c(text);
            c.setPosition(qBound(0, anchor, end));
            c.setPosition(qBound(0, position, end), QTextCursor::KeepAnchor);
            edit->setTextCursor(c);
        };
        for (int i = 0; i < Steps; ++i) {
            const int op = int(rng.bounded(21));
            steps.append(QString::number(op));
            switch (op) {
            case 0:
            case 1: {
                const int at = randomPosition();
                place(at, at);
                typeKeys(edit, QStringLiteral("用户填写"));
                break;
            }
            case 2: {
                const int at = randomPosition();
                place(at, at);
                break;
            }
            case 3:
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case 4:
                QTest::keyClick(edit, Qt::Key_Backspace);
                break;
            case 5:
                QTest::keyClick(edit, Qt::Key_Delete);
                break;
            case 6: {
                // A range from a cell to a place before or after its table, or between two cells.
                const int a = randomPosition();
                place(a, a + int(rng.bounded(-300, 300)));
                break;
            }
            case 7:
                action(w, "actionBold")->trigger();
                break;
            case 8:
                action(w, rng.bounded(2) ? "actionAlignCenter" : "actionAlignRight")->trigger();
                break;
            case 9: {
                auto* sizes = w->findChild<QComboBox*>(QStringLiteral("comboSize"));
                sizes->lineEdit()->selectAll();
                typeKeys(sizes->lineEdit(), rng.bounded(2) ? QStringLiteral("16") : QStringLiteral("9"));
                QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
                break;
            }
            case 10:
                action(w, "actionCopy")->trigger();
                break;
            case 11:
            case 12:
                action(w, "actionCut")->trigger();
                break;
            case 13:
                action(w, "actionPaste")->trigger();
                break;
            case 14:
                folder.dialogs.answerInput(QString::number(rng.bounded(1, 4)));
                folder.dialogs.answerInput(QString::number(rng.bounded(1, 4)));
                action(w, "actionInsertTable")->trigger();
                break;
            case 15:
                // The first paragraph's mark: the document's start selected with its paragraph end.
                place(0, text->begin().length());
                action(w, "actionItalic")->trigger();
                break;
            case 16:
            case 17:
                for (int n = int(rng.bounded(1, 4)); n > 0; --n)
                    action(w, "actionUndo")->trigger();
                break;
            case 18:
                action(w, "actionRedo")->trigger();
                break;
            case 19: {
                // An empty paragraph made after a table, then Enter over a range from the table's last cell to it.
                const QList<QTextTable*> tables = tablesOf(text->rootFrame());
                QTextTable* table = tables.at(int(rng.bounded(int(tables.size()))));
                place(table->lastPosition() + 1, table->lastPosition() + 1);
                QTest::keyClick(edit, Qt::Key_Return);
                place(table->lastPosition() - 1, table->lastPosition() + 1);
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            }
            default:
                QTest::keyClick(edit, rng.bounded(2) ? Qt::Key_Down : Qt::Key_Right, Qt::ShiftModifier);
                break;
            }
            QCoreApplication::processEvents();
            const QString fault = faultAfterStep(text);
            QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("; ") + trail()));
        }

        // 恢复 to the end of the history, 撤消 to its start, 恢复 to its end, and 撤消 again through the user's share,
        // back to where the run's edits end; each step checked. The history starts where the window was shown: the
        // document as made from the template, before the run filled it.
        const auto stepAll = [&](const char* command, bool undo, int downTo) {
            int n = 0;
            while (undo ? text->availableUndoSteps() > downTo : text->isRedoAvailable()) {
                QAction* a = action(w, command);
                if (!a->isEnabled() || ++n > 100000)
                    return QStringLiteral("%1 stopped after %2 steps").arg(QLatin1String(command)).arg(n);
                a->trigger();
                const QString fault = faultAfterStep(text);
                if (!fault.isEmpty())
                    return QStringLiteral("%1 step %2: %3").arg(QLatin1String(command)).arg(n).arg(fault);
            }
            return QString();
        };
        QString fault = stepAll("actionRedo", false, 0);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("; ") + trail()));
        const QString last = text->toPlainText();
        WordApplication reader;
        const QString made = reader.documents()
                                 .add(folder.filePath(QStringLiteral("doc/") + exportkit::MainTemplate))
                                 .textDocument()
                                 ->toPlainText();
        fault = stepAll("actionUndo", true, 0);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("; ") + trail()));
        QCOMPARE(text->toPlainText(), made);
        fault = stepAll("actionRedo", false, 0);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("; ") + trail()));
        QCOMPARE(text->toPlainText(), last);
        fault = stepAll("actionUndo", true, runSteps);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("; ") + trail()));
    }

private:
    static constexpr int Steps = 80;
};

QTEST_MAIN(TestWordExportUndo)
#include "tst_word_export_undo.moc"
