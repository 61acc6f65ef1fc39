#include "core/SseReader.h"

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
        m_lineBytes += j - i;
        if (j > i && !m_overflow) {
            if (m_line.size() + m_data.size() + (j - i) > MaxPending) {
                // Too much for one block: drop what is held and skip to the
                // end of the block.
                m_overflow = true;
                m_line.clear();
                m_data.clear();
            } else {
                m_line.append(bytes.sliced(i, j - i));
            }
        }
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

void SseReader::endLine(QList<Block>& out)
{
    const bool empty = m_lineBytes == 0;
    m_lineBytes = 0;
    if (empty) {
        // An empty line ends the block.
        if (m_overflow) {
            m_overflow = false;
            m_data.clear();
        } else if (!m_data.isEmpty()) {
            Block b;
            b.text = QString::fromUtf8(m_data);
            b.data = std::move(m_data);
            m_data = QByteArray();
            out.append(std::move(b));
        }
        return;
    }
    if (!m_overflow && m_line.startsWith("data: ")) {
        const QByteArrayView rest = QByteArrayView(m_line).sliced(6);
        if (m_data.size() + rest.size() > MaxPending) {
            m_overflow = true;
            m_data.clear();
        } else {
            m_data.append(rest);
        }
    }
    m_line.clear();
}

void SseReader::reset()
{
    m_line.clear();
    m_data.clear();
    m_lineBytes = 0;
    m_afterCR = false;
    m_overflow = false;
}
