#include <QtTest>
#include "Decode.h"
class TestDecode : public QObject { Q_OBJECT private slots: void t() { QVERIFY(dec::isJsonNull(" null\n")); } };
QTEST_GUILESS_MAIN(TestDecode)
#include "tst_decode.moc"
