// What every window shares: Chinese standard dialogs whatever the system language, one-line boxes that never
// take a line break, and read-only lines that show their start.

#include "../editor/EditorFixture.h"
#include "UserInput.h"

#include "app/UiConventions.h"
#include "units/LimitedLineEdit.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace editortest;

class tst_ui_conventions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The test runs under LC_ALL=C.UTF-8; make it plain C as a user with an English system would have.
        qputenv("LANG", "C");
        // LANG is set to C before install, so the checks below show that the installed conventions
        // still give Chinese dialogs and a Chinese default QLocale when the environment asks for
        // plain C.
        UiConventions::install(*qApp);
    }

    void fileDialogSpeaksChinese()
    {
        QFileDialog dialog(nullptr, QString(), QDir::tempPath());
        // The non-native dialog is built from Qt widgets, so findChild can reach its
        // QDialogButtonBox; a platform dialog would have none to inspect.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.show();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QStringList texts;
        for (QAbstractButton* b : buttons->buttons())
            texts << b->text();
        // The labels are joined with '|' so that one failure message lists every button, and
        // contains() lets other buttons or extra text sit beside 取消 and 打开.
        QVERIFY2(texts.join(QLatin1Char('|')).contains(QStringLiteral("取消")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.join(QLatin1Char('|')).contains(QStringLiteral("打开")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
    }

    void pastedLineBreakBecomesBlank_data()
    {
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain LF") << false << QStringLiteral("电话\n010-9999") << QStringLiteral("电话 010-9999");
        QTest::newRow("plain CRLF") << false << QStringLiteral("a\r\nb\rc") << QStringLiteral("a b c");
        // Twenty bytes leave room for the whole converted text, so the limited box must give the
        // same result as a plain one.
        QTest::newRow("byte-limited") << true << QStringLiteral("电话\n010-9999") << QStringLiteral("电话 010-9999");
        // 20 bytes: 电话 (4) + blank + 15 digits fit; the blank counts as the break did.
        QTest::newRow("byte-limited cut")
            << true << QStringLiteral("电话\n0123456789012345678") << QStringLiteral("电话 012345678901234");
    }

    void pastedLineBreakBecomesBlank()
    {
        QFETCH(bool, limited);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Both kinds are driven through the QLineEdit interface, so each data row runs the same
        // steps; the limit of 20 is counted in bytes.
        QLineEdit* edit = limited ? new LimitedLineEdit(20, LimitedLineEdit::Unit::Bytes) : new QLineEdit;
        layout->addWidget(edit);
        QStringList edited;
        // Recording textEdited shows that listeners receive the text with the blank already in
        // place, not the line break that was pasted.
        connect(edit, &QLineEdit::textEdited, this, [&edited](const QString& t) { edited << t; });
        QVERIFY(showActive(&window));
        edit->setFocus();
        QGuiApplication::clipboard()->setText(pasted);
        // Pasting through the platform's paste shortcut follows the path a user takes, not a
        // direct call to paste().
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edited.last(), expected);
        // Text set by code is shown as stored.
        edit->setText(QStringLiteral("x\ny"));
        // Only user input is converted: text set by code keeps its "\n".
        QCOMPARE(edit->text(), QStringLiteral("x\ny"));
    }

    void editorReadOnlyNameShowsItsStart()
    {
        TestProgramFolder folder;
        const QString longName =
            QStringLiteral("一种基于多台站宽频带地震记录联合反演的震源破裂过程快速测定方法及其在地震应急中的应用研究");
        // The name is long enough to overflow the box in an 800-wide editor, so the cursor check
        // below decides which end is shown.
        insertCompleteProject({{QStringLiteral("中文名称"), longName}});
        auto editor = openEditor(folder, ProjectNo, longName);
        editor->resize(800, 600);
        QVERIFY(showActive(editor.get()));
        QLineEdit* name = line(editor.get(), QStringLiteral("txtCName"));
        QVERIFY(name->isReadOnly());
        QCOMPARE(name->text(), longName);
        // A cursor at 0 keeps the start of the text in view instead of its end.
        QCOMPARE(name->cursorPosition(), 0);
        editor->close();
    }
};

QTEST_MAIN(tst_ui_conventions)
#include "tst_ui_conventions.moc"
