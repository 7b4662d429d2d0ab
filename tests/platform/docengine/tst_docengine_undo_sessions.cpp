// Random sessions of a user in the document window that a run left open: typing, moving, selecting, formatting,
// cutting and pasting, inserting tables, the program's own calls now and then, and undo and redo through the edit
// menu and the keys. Nothing may crash (the sanitizer build watches every step), the window's cursor and the
// engine's selection stay inside the document, and undoing everything leaves the text as the document was opened
// (the run's edits are the window's to undo too, as a word processor driven by a program keeps them). The sessions
// are fixed by their seeds, so a failure repeats.
#include "DocFixture.h"
#include "TestPart.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/docengine/DocumentWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>

using namespace docengine;

namespace {

const char* const kDocument = R"(
p | 推荐书的第一段文字，足够长，可以换行，也可以加粗和倾斜，再撤消回去。
table widths=80pt,80pt,80pt
  row
    cell rowspan=2 | 合并
    cell span=2 | 横向合并的单元格
  row
    cell | 中间
      table widths=30pt,30pt
        row
          cell | 内
          cell | 外
      end
    cell | 右边
  row
    cell | 下一
    cell |
    cell | 下三
end
p | 表后的段落
p | 最后一段
)";

QAction* action(QWidget* w, const char* name)
{
    return w->findChild<QAction*>(QString::fromLatin1(name));
}

void typeText(QWidget* edit, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types a size or a font name into the tool bar's box and presses Enter, as a user picks one.
void pickInBox(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    typeText(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

} // namespace

class TestDocengineUndoSessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        WordApplication::setHeadless(false);
        WordApplication::setDialogs(&m_dialogs);
        QVERIFY(m_dir.isValid());
        m_file = fixture::write(m_dir, QStringLiteral("session.docx"), QString::fromUtf8(kDocument));
    }

    void cleanup()
    {
        WordApplication::quitAll();
        Clipboard::clear();
        QCoreApplication::processEvents();
        m_dialogs.clear();
    }

    void cleanupTestCase() { WordApplication::setDialogs(nullptr); }

    void sessions_data()
    {
        QTest::addColumn<quint32>("seed");
        int row = 0;
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 42u, 1000u, 4711u, 9000u})
            if (rowInTestPart(row++))
                QTest::addRow("seed %u", seed) << seed;
    }

    void sessions()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        WordApplication word;
        word.setVisible(true);
        Document doc;
        QString opened;
        {
            // As the Word export leaves it: a document made from a template and filled by a run.
            const RunScope run;
            doc = word.documents().add(m_file);
            opened = doc.textDocument()->toPlainText();
            Selection s = word.selection();
            s.typeText(QStringLiteral("程序填写的文字"));
            s.moveDown(Unit::Line, 2);
            s.typeText(QStringLiteral("表格里填写"));
            s.font().setBold(true);
            s.typeText(QStringLiteral("加粗的"));
            // Long enough for the window to lay it out in steps when the program hands it back.
            s.font().setBold(false);
            for (int i = 0; i < Paragraphs; ++i)
                s.typeText(fixture::hanzi(200 + i) + QLatin1Char('\r'));
        }
        DocumentWindow* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<DocumentWindow*>(top); found && found->isVisible())
                w = found;
        QVERIFY(w);
        QVERIFY(QTest::qWaitFor([w] { return !w->isDriven(); }, 5000));
        QTextDocument* text = doc.textDocument();
        EngineTextEdit* edit = w->textEdit;
        auto* sizes = w->findChild<QComboBox*>(QStringLiteral("comboSize"));
        auto* fonts = w->findChild<QFontComboBox*>(QStringLiteral("comboFont"));
        QStringList steps;
        const auto randomPosition = [&] { return int(rng.bounded(text->characterCount())); };
        for (int i = 0; i < Steps; ++i) {
            const int op = int(rng.bounded(26));
            steps.append(QString::number(op));
            switch (op) {
            case 0:
            case 1:
                typeText(edit, QStringLiteral("用户输入的字"));
                break;
            case 2:
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case 3:
                QTest::keyClick(edit, Qt::Key_Backspace);
                break;
            case 4:
                QTest::keyClick(edit, Qt::Key_Delete);
                break;
            case 5: {
                // A click somewhere, or a drag over a range.
                QTextCursor c(text);
                c.setPosition(qMin(randomPosition(), text->characterCount() - 1));
                if (rng.bounded(2))
                    c.setPosition(qMin(randomPosition(), text->characterCount() - 1), QTextCursor::KeepAnchor);
                edit->setTextCursor(c);
                break;
            }
            case 6:
                QTest::keyClick(edit, rng.bounded(2) ? Qt::Key_Left : Qt::Key_Down, Qt::ShiftModifier);
                break;
            case 7:
                QTest::keyClick(edit, rng.bounded(2) ? Qt::Key_Up : Qt::Key_End);
                break;
            case 8:
                action(w, "actionBold")->trigger();
                break;
            case 9:
                action(w, "actionItalic")->trigger();
                break;
            case 10:
                action(w, "actionUnderline")->trigger();
                break;
            case 11:
                action(w, rng.bounded(2) ? "actionAlignCenter" : "actionAlignJustify")->trigger();
                break;
            case 12:
                pickInBox(sizes, rng.bounded(2) ? QStringLiteral("22") : QStringLiteral("9"));
                break;
            case 13:
                pickInBox(fonts, QStringLiteral("黑体"));
                break;
            case 14:
                action(w, "actionCopy")->trigger();
                break;
            case 15:
                action(w, "actionCut")->trigger();
                break;
            case 16:
                action(w, "actionPaste")->trigger();
                break;
            case 17:
                m_dialogs.answerInput(QStringLiteral("2"));
                m_dialogs.answerInput(QStringLiteral("2"));
                action(w, "actionInsertTable")->trigger();
                break;
            case 18:
            case 19:
            case 20:
                for (int n = int(rng.bounded(1, 6)); n > 0; --n)
                    action(w, "actionUndo")->trigger();
                break;
            case 21:
                QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
                break;
            case 22:
                action(w, "actionRedo")->trigger();
                break;
            case 23:
                // Everything selected and typed over, tables and all.
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                typeText(edit, QStringLiteral("全"));
                break;
            case 24:
                QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
                break;
            default:
                // The program's own calls, which take the window from the user until they pause.
                try {
                    Selection s = word.selection();
                    s.moveRight(Unit::Character, int(rng.bounded(1, 4)));
                    s.typeText(QStringLiteral("程序"));
                } catch (const WordError&) {
                }
                break;
            }
            if (rng.bounded(4) == 0)
                QTest::qWait(int(rng.bounded(80))); // the window lays out, shows, and takes the document back
            else
                QCoreApplication::processEvents();
            const QString trail = QStringLiteral("seed %1, steps %2").arg(seed).arg(steps.join(QLatin1Char(' ')));
            const int end = text->characterCount();
            const QTextCursor c = edit->textCursor();
            QVERIFY2(c.anchor() < end && c.position() < end, qPrintable(trail));
            const Selection s = word.selection();
            QVERIFY2(s.start() >= 0 && s.end() <= end, qPrintable(trail));
        }
        // Everything undone: the text as it was opened.
        QVERIFY(QTest::qWaitFor([w] { return !w->isDriven(); }, 5000));
        for (int n = 0; text->isUndoAvailable() && n < 10 * Steps; ++n)
            action(w, "actionUndo")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!text->isUndoAvailable());
        QCOMPARE(text->toPlainText(), opened);
        for (int n = 0; text->isRedoAvailable() && n < 10 * Steps; ++n)
            action(w, "actionRedo")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!text->isRedoAvailable());
    }

private:
    static constexpr int Steps = 150;
    static constexpr int Paragraphs = 40;
    ScriptedDialogs m_dialogs;
    QTemporaryDir m_dir;
    QString m_file;
};

QTEST_MAIN(TestDocengineUndoSessions)
#include "tst_docengine_undo_sessions.moc"
