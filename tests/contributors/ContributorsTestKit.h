#pragma once

// Helpers shared by the tests of the contributor window: a project with contributors, the window shown and
// active, and the user's ways of choosing, typing and clicking.

#include "ListClicks.h"
#include "TestProgramFolder.h"
#include "UserInput.h"
#include "contributors/frmQXTJ_T8.h"
#include "core/MyGlobal.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace contributorstest {

inline const QString kProject = QStringLiteral("200510101");

// The project open in the editor: number, name and category as the editor hands them over.
inline void openProject(const QString& id = kProject)
{
    MyGlobal::CurrentItemId = id;
    MyGlobal::CurrentItemName = QStringLiteral("气象雷达组网技术");
    MyGlobal::CurrentCategory = QStringLiteral("技术开发类");
    insertProject(id, {{QStringLiteral("中文名称"), MyGlobal::CurrentItemName}});
}

// Adds a contributor row and returns its ID; fields beyond rank and name are optional.
inline qint64 addContributor(const QVariant& rank, const QString& name, QVariantMap fields = {},
                             const QString& project = kProject)
{
    fields.insert(QStringLiteral("项目编号"), project);
    fields.insert(QStringLiteral("名次"), rank);
    fields.insert(QStringLiteral("姓名"), name);
    return insertRow(QStringLiteral("完成人员"), fields);
}

// Adds a review sheet (table 审查表1 or 审查表2) and returns its ID.
inline qint64 addSheet(const QString& table, const QString& name, QVariantMap fields = {},
                       const QString& project = kProject)
{
    fields.insert(QStringLiteral("项目编号"), project);
    fields.insert(QStringLiteral("姓名"), name);
    return insertRow(table, fields);
}

inline QVariant field(const QString& table, qint64 id, const QString& name)
{
    return querySql(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"ID\"=?").arg(name, table), {id});
}

inline int rowCount(const QString& table)
{
    return querySql(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
}

template <class T> T* child(QWidget* window, const QString& name)
{
    T* w = window->findChild<T*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// Picks an entry of a combo box's list as the user does; false when the box has no such entry.
inline bool pick(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
    return true;
}

inline int selectedRow(QTreeWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
}

inline QStringList column(QTreeWidget* list, int c)
{
    QStringList cells;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        cells << list->topLevelItem(i)->text(c);
    return cells;
}

// Moves the focus to another input, as a click or Tab elsewhere does.
inline void leave(QWidget* input, QWidget* next)
{
    input->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    next->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Sets a year-month picker as the user does with its calendar: the picker counts it as the user's change.
inline void userSetDate(QDateEdit* picker, const QDate& date)
{
    picker->setDate(date);
}

inline void appendText(QPlainTextEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    typeText(edit, text);
}

// A temporary program folder and the contributor window opened on it, shown and active.
struct WindowFixture
{
    TestProgramFolder folder;
    std::unique_ptr<frmQXTJ_T8> window;

    frmQXTJ_T8* open()
    {
        window = std::make_unique<frmQXTJ_T8>(folder.dialogs);
        if (!showActive(window.get()))
            qFatal("window not active");
        return window.get();
    }
    // Opens the window on a tab; the boxes shown until then are forgotten.
    frmQXTJ_T8* openOnTab(int tab)
    {
        open();
        child<QTabWidget>(window.get(), QStringLiteral("SSTab1"))->setCurrentIndex(tab);
        folder.dialogs.clear();
        return window.get();
    }
    template <class T> T* c(const QString& name) { return child<T>(window.get(), name); }
    void click(const QString& button) { QTest::mouseClick(c<QPushButton>(button), Qt::LeftButton); }
    void save() { click(QStringLiteral("cmdOK")); }
    void del() { click(QStringLiteral("cmdDelete")); }
    // An edit on the contributor sheet.
    void editBirthPlace(const QString& text)
    {
        auto* jg = c<QLineEdit>(QStringLiteral("txtJG"));
        jg->setFocus();
        jg->selectAll();
        typeText(jg, text);
    }
};

} // namespace contributorstest
