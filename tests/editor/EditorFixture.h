#pragma once

// Shared helpers of the editor's window tests: a project in a temporary program folder, the editor opened on
// it, its controls found by objectName, and focus moves as the user makes them.

#include "TestProgramFolder.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "editor/frmQXTJ.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace editortest {

inline const QString ProjectNo = QStringLiteral("200510101");
inline const QString ProjectName = QStringLiteral("地震监测新方法");

// Opens the editor on a project, as the catalogue does: the shared variables first, then the window.
inline std::unique_ptr<frmQXTJ> openEditor(TestProgramFolder& folder, const QString& projectNo = ProjectNo,
                                           const QString& name = ProjectName)
{
    MyGlobal::CurrentItemId = projectNo;
    MyGlobal::CurrentItemName = name;
    MyGlobal::CurrentReviewGroup = QStringLiteral("2");
    return std::make_unique<frmQXTJ>(folder.dialogs);
}

template <typename T> T* control(QWidget* window, const QString& name)
{
    T* c = window->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline QLineEdit* line(QWidget* w, const QString& name)
{
    return control<QLineEdit>(w, name);
}
inline QComboBox* combo(QWidget* w, const QString& name)
{
    return control<QComboBox>(w, name);
}
inline QPlainTextEdit* text(QWidget* w, const QString& name)
{
    return control<QPlainTextEdit>(w, name);
}

// The input gets the focus, or loses it to another input of the window, as by the Tab key.
inline void enter(QWidget* input)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(input, &e);
}
inline void leave(QWidget* input)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(input, &e);
}

// The text in the first panel of the status bar.
inline QString statusText(QWidget* w)
{
    return control<QLabel>(w, QStringLiteral("StatusBar1_Panel1"))->text();
}

// The whole 申报书 row of a project, column -> value.
inline QVariantMap storedRow(const QString& projectNo = ProjectNo)
{
    db::Database db(MyGlobal::DatabasePath);
    db::Statement q(db, QStringLiteral("SELECT * FROM \"申报书\" WHERE \"项目编号\"=?"), {projectNo});
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            row.insert(q.columnName(i), q.value(i));
    return row;
}

inline QVariant stored(const QString& field, const QString& projectNo = ProjectNo)
{
    return storedRow(projectNo).value(field);
}

inline void addContributors(int count, const QString& projectNo = ProjectNo)
{
    for (int i = 1; i <= count; ++i)
        execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\") VALUES (?, ?, ?)"),
                {projectNo, i, QStringLiteral("完成人%1").arg(i)});
}

// A project that the save accepts as it stands: contributors and units named, level "1", one contributor row.
inline void insertCompleteProject(const QVariantMap& extra = {}, const QString& projectNo = ProjectNo)
{
    QVariantMap fields{{QStringLiteral("年度"), QStringLiteral("2005")},
                       {QStringLiteral("成果类别"), QStringLiteral("地震监测预报")},
                       {QStringLiteral("中文名称"), ProjectName},
                       {QStringLiteral("主要完成人"), QStringLiteral("完成人1")},
                       {QStringLiteral("主要完成单位"), QStringLiteral("中国地震局地球物理研究所")},
                       {QStringLiteral("推荐等级"), QStringLiteral("1")},
                       {QStringLiteral("起始时间"), QStringLiteral("2002-03-01")},
                       {QStringLiteral("截止时间"), QStringLiteral("2004-12-31")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        fields.insert(it.key(), it.value());
    insertProject(projectNo, fields);
    addContributors(1, projectNo);
}

// Types the three amounts (an empty text leaves its box alone) into the editor of the project as a user does,
// each box with an investing body and left by Tab, and saves; gives the total the editor then shows.
inline QString typeAmounts(TestProgramFolder& folder, const QStringList& amounts)
{
    auto w = openEditor(folder);
    for (int i = 0; i < 3; ++i) {
        if (amounts.at(i).isEmpty())
            continue;
        combo(w.get(), QStringLiteral("cboInvestUnit_%1").arg(i))->setCurrentIndex(i + 1);
        QLineEdit* box = line(w.get(), QStringLiteral("txtInvestFee_%1").arg(i));
        enter(box);
        box->setText(amounts.at(i));
        leave(box);
    }
    control<QToolBar>(w.get(), QStringLiteral("Toolbar1"))->findChild<QAction*>(QStringLiteral("Save"))->trigger();
    return line(w.get(), QStringLiteral("txtInvestFee_3"))->text();
}

// A long text as another program may have stored it in a project's memo field: about `bytes` bytes of UTF-8, in
// lines of some 200 characters ending in CR LF, or on one line.
inline QString longText(qsizetype bytes, bool oneLine)
{
    const QString piece =
        oneLine ? QStringLiteral("推荐意见很长的文本内容abc，") : QStringLiteral("推荐意见很长的一行文本，");
    QString line;
    while (line.size() < 200)
        line += piece;
    line += oneLine ? QString() : QStringLiteral("\r\n");
    QString text;
    text.reserve(bytes / 2);
    while (text.size() * 3 < bytes) // about three bytes a character
        text += line;
    return text;
}

// Number of message boxes shown so far with the given text.
inline int shownCount(const ScriptedDialogs& dialogs, const QString& text)
{
    return int(dialogs.texts().count(text));
}

} // namespace editortest
