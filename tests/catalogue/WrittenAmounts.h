#pragma once

// Amounts typed into a condition as a person writes them (a unit word, thousands separators, full-width digits,
// more decimals than the field keeps), with the projects each must find or the refusal it must meet: one table,
// run through both windows that take a typed condition and through both builders. (The condition compiler meets
// every text of the every-door test; the windows meet a few of each kind.)

#include "TestProgramFolder.h"

#include "values/AmountText.h"

#include <QStringList>
#include <QtTest>

namespace written_amounts {

// The eight projects the table is about, each with 投资额1 as the editor stores it from the text beside it.
inline void storeProjects()
{
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    const auto project = [](const char* number, double amount) {
        insertProject(QString::fromLatin1(number), {{QStringLiteral("年度"), QStringLiteral("2024")},
                                                    {QStringLiteral("中文名称"), QStringLiteral("项目")},
                                                    {QStringLiteral("投资额1"), amount}});
    };
    project("202410101", 12.5);     // "12.5万元"
    project("202410102", 0.5);      // "5000元"
    project("202410103", 1234);     // "1,234"
    project("202410104", 5000);     // "0.5亿元"
    project("202410105", 0.01);     // "123元"
    project("202410106", 1.23);     // "１２，３４５元"
    project("202410107", 12345.68); // "123456789元"
    project("202410108", 0);        // "0.004万元"
}

// Columns: the condition as typed, the numbers of the projects it finds in ascending order, and the refusal the
// window shows instead (empty when it lists).
inline void addRows()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("refusal");
    const auto n = [](int i) { return QStringLiteral("20241010%1").arg(i); };
    const auto found = [](const char* name, const QString& condition, const QStringList& numbers) {
        QTest::newRow(name) << condition << numbers << QString();
    };
    found("万元", QStringLiteral("投资额1 = '12.5万元'"), {n(1)});
    found("元", QStringLiteral("投资额1 = '5000元'"), {n(2)});
    found("thousands", QStringLiteral("投资额1 = '1,234'"), {n(3)});
    found("元 beyond two decimals", QStringLiteral("投资额1 = '123元'"), {n(5)});
    found("full-width digits and separator", QStringLiteral("投资额1 = '１２，３４５元'"), {n(6)});
    found("above and below", QStringLiteral("投资额1 > '1万元' And 投资额1 < '1,300'"), {n(1), n(3), n(6)});
    found("in", QStringLiteral("投资额1 In ('12.5万元', '5000元')"), {n(1), n(2)});
    found("between", QStringLiteral("投资额1 Between '5000元' And '12.5万'"), {n(1), n(2), n(6)});
    const auto refused = [](const char* name, const QString& text, values::AmountFault fault) {
        QTest::newRow(name) << QStringLiteral("投资额1 = '%1'").arg(text) << QStringList{}
                            << values::amountRefusal(QStringLiteral("投资额1"), text, fault);
    };
    refused("letters after", QStringLiteral("12abc"), values::AmountFault::NoAmount);
    refused("beyond the range", QStringLiteral("1e20"), values::AmountFault::OutOfRange);
    refused("sixteen digits of 元", QStringLiteral("9999999999999999元"), values::AmountFault::OutOfRange);
}

// Checks what a window listed (or the one message it showed) against a row.
inline void check(const QStringList& listed, const QStringList& numbers, const QString& refusal)
{
    if (refusal.isEmpty()) {
        QCOMPARE(listed, numbers);
        return;
    }
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed.first().contains(refusal), qPrintable(listed.first()));
}

// The builders: the value typed for 投资额1, and the condition line the builder adds (empty: refused with
// `refusal`).
inline void addBuilderRows()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("refusal");
    const auto row = [](const char* name, const QString& value, const char* line) {
        QTest::newRow(name) << value << QString::fromLatin1(line) << QString();
    };
    row("万元", QStringLiteral("12.5万元"), "12.5");
    row("元", QStringLiteral("5000元"), "0.5");
    row("thousands", QStringLiteral("1,234"), "1234");
    row("亿元", QStringLiteral("0.5亿元"), "5000");
    row("元 beyond two decimals", QStringLiteral("123元"), "0.01");
    row("full-width", QStringLiteral("１２，３４５元"), "1.23");
    row("rounds to nothing", QStringLiteral("0.004万元"), "0");
    const auto refused = [](const char* name, const QString& value, values::AmountFault fault) {
        QTest::newRow(name) << value << QString() << values::amountRefusal(QStringLiteral("投资额1"), value, fault);
    };
    refused("letters", QStringLiteral("abc"), values::AmountFault::NoAmount);
    refused("a word after", QStringLiteral("5000元整"), values::AmountFault::NoAmount);
    refused("beyond the range", QStringLiteral("1e20"), values::AmountFault::OutOfRange);
    refused("sixteen digits of 元", QStringLiteral("9999999999999999元"), values::AmountFault::OutOfRange);
}

} // namespace written_amounts
