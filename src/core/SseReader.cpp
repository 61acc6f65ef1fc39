#include "core/SseReader.h"
#include <utility>

namespace {
constexpr QByteArrayView BlockPrefix("data: ");
constexpr QByteArrayView LinePrefix("data:");
} // namespace

QList<SseReader::Block> SseReader::feed(QByteArrayView bytes)
{
    QList<Block> out;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    // A "\n" right after a "\r" (perhaps in the previous chunk) ends nothing more.
    if (m_afterCR && n > 0 && bytes.at(0) == '\n')
        i = 1;
    if (n > 0)
        m_afterCR = false;

    while (i < n) {
        // Take the run of bytes up to the next line end in one go.
        qsizetype j = i;
        while (j < n && bytes.at(j) != '\n' && bytes.at(j) != '\r')
            ++j;
        if (j > i)
            take(bytes.sliced(i, j - i));
        if (j >= n)
            break;
        const char end = bytes.at(j);
        endLine(out);
        i = j + 1;
        if (end == '\r') {
            if (i < n) {
                if (bytes.at(i) == '\n')
                    ++i;
            } else {
                m_afterCR = true;
            }
        }
    }
    return out;
}

void SseReader::take(QByteArrayView run)
{
    m_lineEmpty = false;
    const QByteArrayView DataPrefix = m_mode == Mode::EachDataLine ? LinePrefix : BlockPrefix;
    if (m_kind == Line::Unknown) {
        // Hold the line's first bytes until they tell whether it is a data line.
        const qsizetype want = DataPrefix.size() - m_prefix.size();
        const QByteArrayView head = run.first(qMin(want, run.size()));
        m_prefix.append(head);
        run = run.sliced(head.size());
        if (!DataPrefix.startsWith(m_prefix)) {
            m_kind = Line::Other;
            m_prefix.clear();
        } else if (m_prefix.size() == DataPrefix.size()) {
            m_kind = Line::Data;
            m_prefix.clear();
        } else {
            return; // still undecided: the run is used up
        }
    }
    if (m_kind != Line::Data || m_overflow || run.isEmpty())
        return;
    if (m_data.size() + run.size() > m_cap) {
        // Too much for one block: drop what is held and skip to the end of
        // the block.
        m_overflow = true;
        m_data = QByteArray();
        return;
    }
    m_data.append(run);
}

void SseReader::endLine(QList<Block>& out)
{
    const bool empty = m_lineEmpty;
    const bool data = m_kind == Line::Data;
    m_lineEmpty = true;
    m_kind = Line::Unknown;
    m_prefix.clear();
    if (m_mode == Mode::EachDataLine) {
        // Each data line is a record of its own; a line over the cap is dropped.
        const bool over = m_overflow;
        m_overflow = false;
        QByteArray line = std::exchange(m_data, QByteArray());
        if (!data || over)
            return;
        QByteArrayView rest(line);
        while (!rest.isEmpty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest = rest.sliced(1);
        while (!rest.isEmpty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.chop(1);
        Block b;
        b.data = rest.toByteArray();
        b.text = QString::fromUtf8(b.data);
        out.append(std::move(b));
        return;
    }
    if (!empty)
        return; // a data line has already added its bytes; other lines add nothing
    // An empty line ends the block.
    if (m_overflow) {
        m_overflow = false;
        m_data = QByteArray();
    } else if (!m_data.isEmpty()) {
        Block b;
        b.text = QString::fromUtf8(m_data);
        b.data = std::move(m_data);
        m_data = QByteArray();
        out.append(std::move(b));
    }
}

void SseReader::reset()
{
    m_prefix.clear();
    m_data = QByteArray();
    m_kind = Line::Unknown;
    m_lineEmpty = true;
    m_afterCR = false;
    m_overflow = false;
}
