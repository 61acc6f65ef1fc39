#pragma once

// The ways a shown sheet goes away, for tests that close one and open it
// again: its cancel button, Escape, the window's close, dismiss(), a plain
// hide and its deletion. Add the rows with addSheetCloseRows() (column
// "how"), close with closeSheet(), then settleSheets() before looking.

#include "kit/frames/PGSheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QtTest>

enum class SheetClose { Cancel, Escape, WindowClose, Dismiss, Delete, Hide };
Q_DECLARE_METATYPE(SheetClose)

inline void addSheetCloseRows(const char* prefix = "")
{
    QTest::addColumn<SheetClose>("how");
    const QByteArray p(prefix);
    QTest::newRow(p + "Cancel") << SheetClose::Cancel;
    QTest::newRow(p + "Escape") << SheetClose::Escape;
    QTest::newRow(p + "the window's close") << SheetClose::WindowClose;
    QTest::newRow(p + "dismissed") << SheetClose::Dismiss;
    QTest::newRow(p + "deleted") << SheetClose::Delete;
    QTest::newRow(p + "hidden") << SheetClose::Hide;
}

// Runs what a close left for later, deferred deletes included.
inline void settleSheets()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline void closeSheet(PGSheet* sheet, SheetClose how)
{
    switch (how) {
    case SheetClose::Cancel:
        QVERIFY(sheet->cancelButton());
        sheet->cancelButton()->click();
        break;
    case SheetClose::Escape:
        QTest::keyClick(sheet, Qt::Key_Escape);
        break;
    case SheetClose::WindowClose:
        sheet->close();
        break;
    case SheetClose::Dismiss:
        sheet->dismiss();
        break;
    case SheetClose::Delete:
        delete sheet;
        break;
    case SheetClose::Hide:
        sheet->hide();
        break;
    }
    settleSheets();
}
