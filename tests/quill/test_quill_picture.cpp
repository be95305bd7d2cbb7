/*
 * A Qt test program whose test class has no test slots.
 */
#include <QTest>
class Placeholder : public QObject {
    Q_OBJECT
};
QTEST_MAIN(Placeholder)
#include "test_quill_picture.moc"
