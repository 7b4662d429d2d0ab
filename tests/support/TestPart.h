#pragma once

// A long test can be run by CTest as several processes (velk_add_tests's parts), so that each has
// a time limit of its own and a slow build (the sanitizers') on a busy machine spreads them over the cores.
// VELK_TEST_PART "k/n" (1 <= k <= n) keeps the rows whose index is k - 1 modulo n; without it every row is kept,
// as when the program is started by hand.

#include <QString>
#include <QtGlobal>

inline bool rowInTestPart(int row)
{
    const QString part = qEnvironmentVariable("VELK_TEST_PART");
    const int slash = part.indexOf(QLatin1Char('/'));
    bool okK = false, okN = false;
    const int k = part.left(slash).toInt(&okK);
    const int n = part.mid(slash + 1).toInt(&okN);
    if (slash < 0 || !okK || !okN || n < 1 || k < 1 || k > n)
        return true;
    return row % n == k - 1;
}

// The same for a test whose rows are spread over several data functions, or whose functions take no rows: its
// init() skips the runs outside its part (`if (!runInTestPart()) QSKIP(...)`). Each run of a test function (a row,
// or a function without rows) counts one, in the order QtTest runs them, which is the same in every part; every
// part runs initTestCase() and the data functions whole.
inline bool runInTestPart()
{
    static int run = 0;
    return rowInTestPart(run++);
}
