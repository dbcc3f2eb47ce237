// The Editor's gap buffer against a plain byte array edited the same way.
#include "edit_buffer.h"

#include <QtTest>

#include <random>

// Makes the same edits to the gap buffer and to a plain byte array and checks that both give the
// same answers. One test edits at random and compares the removed bytes, the size, line bounds and
// short reads after each step, then the whole text. The other follows the address of the held
// bytes, to show that a large text changes hands without a copy.
class EditBufferTest : public QObject {
    Q_OBJECT
private slots:
    void agreesWithAPlainArray();
    void replacingEverythingMovesTheText();
};

namespace {

qint64 lineStartOf(const QByteArray& text, qint64 offset)
{
    // Offset 0 is answered apart, because lastIndexOf takes -1 as the last byte and would search
    // the whole text.
    return offset == 0 ? 0 : text.lastIndexOf('\n', offset - 1) + 1;
}

qint64 lineEndOf(const QByteArray& text, qint64 start)
{
    const qsizetype found = text.indexOf('\n', start);
    return found < 0 ? text.size() : found;
}

} // namespace

void EditBufferTest::agreesWithAPlainArray()
{
    // A fixed seed makes a failing step repeatable.
    std::mt19937 random(20240);
    QByteArray plain = "1\nPath3 3\n2 0 1 3 0 2 0\n";
    qm::ui::EditBuffer buffer(plain);
    const auto pick = [&](qint64 upTo) { return std::uniform_int_distribution<qint64>(0, upTo)(random); };
    for (int step = 0; step < 3000; ++step) {
        const qint64 at = pick(plain.size());
        // Usually at most 8 bytes go; each 50th step may take up to 100000, cut to what lies after
        // at.
        const qint64 length = pick(std::min<qint64>(plain.size() - at, step % 50 == 0 ? 100000 : 8));
        QByteArray bytes;
        for (qint64 n = pick(step % 97 == 0 ? 70000 : 6); n > 0; --n)
            bytes += "ab\n x"[pick(4)];
        const QByteArray removed = buffer.replace(at, length, bytes);
        // Compared before plain is edited, while it still holds these bytes.
        QCOMPARE(removed, plain.mid(at, length));
        plain.replace(at, length, bytes);
        QCOMPARE(buffer.size(), plain.size());
        for (int probe = 0; probe < 4; ++probe) {
            const qint64 offset = pick(plain.size());
            QCOMPARE(buffer.lineStart(offset), lineStartOf(plain, offset));
            QCOMPARE(buffer.lineEnd(offset), lineEndOf(plain, offset));
            // May reach past the end, where read must stop short as mid does.
            const qint64 length = pick(40);
            QCOMPARE(buffer.read(offset, length), plain.mid(offset, length));
        }
    }
    QCOMPARE(buffer.bytes(), plain);
    QVERIFY(buffer.equals(plain));
    QVERIFY(!buffer.equals(plain + "x"));
}

// Deleting all and undoing that hand the held text back and forth.
void EditBufferTest::replacingEverythingMovesTheText()
{
    QByteArray text(1 << 20, 'x');
    // Spare room lets the last insert go in place; growing the array could move the bytes and
    // change the address.
    text.reserve(text.size() + 4096);
    const char* held = text.constData();
    qm::ui::EditBuffer buffer(std::move(text));
    QByteArray gone = buffer.replace(0, buffer.size(), {});
    QCOMPARE(buffer.size(), 0);
    QCOMPARE(gone.size(), 1 << 20);
    QCOMPARE(gone.constData(), held);
    buffer.replace(0, 0, std::move(gone));
    QCOMPARE(buffer.size(), 1 << 20);
    QCOMPARE(buffer.runs().first.data(), held);
    buffer.replace(buffer.size(), 0, "\nend");
    QCOMPARE(buffer.runs().first.data(), held); // typed into the spare room
    QCOMPARE(buffer.read(buffer.size() - 5, 5), QByteArray("x\nend"));
}

QTEST_GUILESS_MAIN(EditBufferTest)
#include "edit_buffer_test.moc"
