#pragma once

#include <QString>
#include <QTest>

// QCOMPARE takes floats within 1e-5 of each other as equal; where the
// arithmetic under test is exact, so are the comparisons, and a failure shows
// both values to the last digit.
#define COMPARE_EXACT(actual, expected)                                                                          \
    QVERIFY2((actual) == (expected),                                                                             \
             qPrintable(QStringLiteral("%1 is %2, expected %3")                                                  \
                            .arg(QString::fromLatin1(#actual))                                                   \
                            .arg(static_cast<double>(actual), 0, 'g', 17)                                        \
                            .arg(static_cast<double>(expected), 0, 'g', 17)))
