// Searching a shown text: every match a literal scan of the decoded text
// finds, in blocks, forwards, backwards and round the end.
#include "text_search.h"

#include <QtTest>

// Checks the block-wise byte search against a slow search of the whole decoded text. The table
// test tries each text with both case settings, both directions and every starting byte, and
// compares start, length and wrapping. Two further tests cover what small texts cannot show:
// matches lying over block ends, and a search cancelled before it begins. Offsets and lengths are
// counted in UTF-8 bytes, not characters.
class FindTest : public QObject {
    Q_OBJECT
private slots:
    void agreesWithALiteralScan_data();
    void agreesWithALiteralScan();
    void matchesAcrossBlocks();
    void cancelledFindsNothing();
};

namespace {

using qm::ui::SearchHit;
using qm::ui::SearchRequest;

SearchHit search(const QByteArray& bytes, const SearchRequest& request)
{
    std::atomic<bool> cancel{false};
    qm::ui::SearchProgress progress;
    return qm::ui::searchText(qm::ui::TextReader::ofMemory(bytes), request, cancel, progress);
}

// The same search done on the whole decoded text, character by character.
SearchHit literal(const QByteArray& bytes, const SearchRequest& request)
{
    const QString text = QString::fromUtf8(bytes);
    const Qt::CaseSensitivity cs = request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Turns a count of characters into bytes. In the Cyrillic sample "ДЕРЕВО" starts at character
    // 8 but at byte 14, since the six letters before the comma take two bytes each.
    const auto byteOffset = [&](qsizetype chars) { return qint64{QStringView(text).left(chars).toUtf8().size()}; };
    QList<qsizetype> starts;
    // Moving on by one character keeps overlapping matches: "aa" in "aaaaaa" starts at 0, 1, 2, 3
    // and 4.
    for (qsizetype at = text.indexOf(request.text, 0, cs); at >= 0; at = text.indexOf(request.text, at + 1, cs))
        starts << at;
    const auto hit = [&](qsizetype at, bool wrapped) {
        // The length is measured on the text found and not on the text wanted, as letters of
        // another case may take a different number of bytes.
        return SearchHit{byteOffset(at), QStringView(text).mid(at, request.text.size()).toUtf8().size(), wrapped};
    };
    if (request.text.isEmpty() || starts.isEmpty())
        return {};
    // Forwards, a match starting right at from counts. With "aa" in "aaaaaa", from 4 finds 4,
    // while from 5 finds nothing ahead and wraps to 0.
    if (!request.backward) {
        for (qsizetype at : starts)
            if (byteOffset(at) >= request.from)
                return hit(at, false);
        return hit(starts.first(), true);
    }
    // Backwards, the match must start before from: from 4 finds 3, and from 0 wraps to the last
    // match, at 4.
    for (qsizetype k = starts.size() - 1; k >= 0; --k)
        if (byteOffset(starts[k]) < request.from)
            return hit(starts[k], false);
    return hit(starts.last(), true);
}

QString describe(const SearchHit& hit)
{
    return QStringLiteral("%1+%2%3").arg(hit.start).arg(hit.length).arg(hit.wrapped ? " wrapped" : "");
}

} // namespace

void FindTest::agreesWithALiteralScan_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("wanted");
    const QByteArray report = "\r\n[New Section]\r\n    [Graph Data]\r\n         Type: Tree\r\n 1)   1   7  12\r\n"
                              " 2)   1   7  21\r\n 12 Substitutions found.\r\n[End of Section]\r\n";
    const QByteArray russian = QString::fromUtf8("Привет, ДЕРЕВО и дерево; Дерево.\nконец").toUtf8();
    QTest::newRow("a word") << report << "Section";
    QTest::newRow("any case") << report << "section";
    QTest::newRow("digits") << report << "  7";
    QTest::newRow("overlapping") << QByteArray("aaaaaa") << "aa";
    QTest::newRow("across a line break") << report << "]\r\n ";
    QTest::newRow("absent") << report << "Star";
    QTest::newRow("empty") << report << "";
    QTest::newRow("Cyrillic") << russian << QString::fromUtf8("дерево");
    QTest::newRow("Cyrillic, capitals") << russian << QString::fromUtf8("ДЕРЕВО");
    QTest::newRow("ASCII in Cyrillic") << russian << ", ";
    QTest::newRow("the whole text") << QByteArray("abc") << "ABC";
    QTest::newRow("longer than the text") << QByteArray("abc") << "abcd";
}

void FindTest::agreesWithALiteralScan()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, wanted);
    // The start runs up to and including the text's size, so "abc" is searched from 0 to 3. In the
    // Cyrillic text it also falls inside two-byte letters.
    for (bool matchCase : {false, true})
        for (bool backward : {false, true})
            for (qint64 from = 0; from <= text.size(); ++from) {
                const SearchRequest request{wanted, matchCase, from, backward};
                const SearchHit fast = search(text, request);
                const SearchHit oracle = literal(text, request);
                QVERIFY2(fast.start == oracle.start && fast.length == oracle.length && fast.wrapped == oracle.wrapped,
                         qPrintable(QStringLiteral("case %1, backward %2, from %3: %4, not %5")
                                        .arg(matchCase)
                                        .arg(backward)
                                        .arg(from)
                                        .arg(describe(fast), describe(oracle))));
            }
}

// Blocks are a few megabytes: a match that straddles their ends is found
// whole, forwards and backwards.
void FindTest::matchesAcrossBlocks()
{
    QByteArray text(9 << 20, '.');
    // The first match has three bytes on each side of the 4 MiB mark, the second has one byte
    // before the 8 MiB mark and five after it, and the third ends with the text.
    const QList<qint64> places = {(4 << 20) - 3, (8 << 20) - 1, (9 << 20) - 6};
    for (qint64 at : places)
        text.replace(at, 6, "Needle");
    for (bool matchCase : {false, true}) {
        // With matchCase off the wanted text has its letters in the opposite case, so an exact
        // comparison would miss it.
        const QString wanted = matchCase ? QStringLiteral("Needle") : QStringLiteral("nEEDLE");
        qint64 from = 0;
        for (qint64 at : places) {
            const SearchHit hit = search(text, {wanted, matchCase, from, false});
            QCOMPARE(hit.start, at);
            QCOMPARE(hit.length, 6);
            QVERIFY(!hit.wrapped);
            // One byte past the match, or the same one would be found again.
            from = at + 1;
        }
        qint64 before = text.size();
        for (auto at = places.rbegin(); at != places.rend(); ++at) {
            const SearchHit hit = search(text, {wanted, matchCase, before, true});
            QCOMPARE(hit.start, *at);
            // No step back is needed, since a backward search takes only matches starting before
            // this offset.
            before = *at;
        }
        // The offset is now that of the first match; with none before it, the search must wrap.
        QVERIFY(search(text, {wanted, matchCase, before, true}).wrapped);
    }
}

void FindTest::cancelledFindsNothing()
{
    std::atomic<bool> cancel{true};
    qm::ui::SearchProgress progress;
    // The text does hold a "b", so the flag set beforehand is what keeps it from being found.
    const auto hit = qm::ui::searchText(qm::ui::TextReader::ofMemory("abc"), {"b", true, 0, false}, cancel, progress);
    QVERIFY(!hit.found());
}

QTEST_GUILESS_MAIN(FindTest)
#include "find_test.moc"
