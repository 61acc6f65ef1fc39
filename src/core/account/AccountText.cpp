#include "core/account/AccountText.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace {

const QChar kBullet(0x2022);

} // namespace

int AccountText::graphemes(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

int AccountText::graphemes(const QString& text, int most)
{
    // A finder reads the whole string it is given: it is given growing
    // starts of the text, until `most` clusters are found or the start is
    // the whole.
    for (qsizetype take = qsizetype(most) * 4 + 16;; take *= 2) {
        const bool whole = take >= text.size();
        const QStringView part = whole ? QStringView(text) : QStringView(text).left(take);
        if (part.isEmpty())
            return 0;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part.data(), part.size());
        int n = 0;
        while (finder.toNextBoundary() != -1)
            ++n;
        if (!whole)
            --n; // the last cluster of a start may go on past it
        if (n >= most)
            return most;
        if (whole)
            return n;
    }
}

QString AccountText::maskedCode(const QString& code)
{
    // Past what a holder shows of a text (its first and last ShownEnd
    // characters), more bullets show nothing more.
    return QString(qMax(8, graphemes(code, MaskedMost)), kBullet);
}

QString AccountText::codesCopyText(const QList<QString>& codes) { return codes.join(QLatin1Char('\n')); }

QString AccountText::codesFileText(const QList<QString>& codes)
{
    return QStringLiteral("Bremlo recovery codes\nEach code works once.\n\n") + codes.join(QLatin1Char('\n')) +
           QLatin1Char('\n');
}

QString AccountText::groupedSecret(const QString& secret)
{
    // Built in one string, a group at a time: a secret of megabytes is not
    // cut into a list of hundreds of thousands of strings first.
    QString out;
    out.reserve(secret.size() + secret.size() / 4 + 1);
    auto group = [&](qsizetype from, qsizetype to) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out.append(secret.constData() + from, to - from);
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, secret);
    qsizetype start = 0;
    int inGroup = 0;
    qsizetype pos;
    while ((pos = finder.toNextBoundary()) != -1) {
        if (++inGroup == 4) {
            group(start, pos);
            start = pos;
            inGroup = 0;
        }
    }
    if (start < secret.size())
        group(start, secret.size());
    return out;
}

QString AccountText::maskedSecret(const QString& secret) { return QString(qBound(8, graphemes(secret, 24), 24), kBullet); }

QString AccountText::accountLabel(const QString& uri)
{
    QString rest = uri;
    rest.remove(QStringLiteral("otpauth://totp/"));
    const QString encoded = rest.section(QLatin1Char('?'), 0, 0);
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.toUtf8());
    // Percent-decoding fails when the bytes are not UTF-8.
    QString label = QString::fromUtf8(bytes);
    if (label.toUtf8() != bytes)
        return {};
    if (label.startsWith(QStringLiteral("Bremlo:")))
        label.remove(0, 7);
    return label;
}

QString AccountText::setupCode(const QString& typed)
{
    QString out;
    int kept = 0;
    for (const char32_t c : typed.toUcs4()) {
        if (kept == 6)
            break;
        if (QChar::isNumber(c)) {
            out += QString::fromUcs4(&c, 1);
            ++kept;
        }
    }
    return out;
}

QString AccountText::confirmCode(const QString& typed)
{
    if (graphemes(typed) <= 20)
        return typed;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, typed);
    qsizetype pos = 0;
    for (int i = 0; i < 20; ++i)
        pos = finder.toNextBoundary();
    return typed.left(pos);
}

QString AccountText::entryHint(const QString& accountLabel)
{
    const QString entry = accountLabel.isEmpty()
                              ? QStringLiteral("the new Bremlo entry")
                              : QStringLiteral("\u201CBremlo \u2013 ") + accountLabel + QStringLiteral("\u201D");
    return QStringLiteral(" Use the code from ") + entry + QStringLiteral(" in your app \u2014 not from an older entry.");
}

QString AccountText::codesLeft(qint64 n)
{
    return QString::number(n) + QStringLiteral(" recovery ") +
           (n == 1 ? QStringLiteral("code") : QStringLiteral("codes")) + QStringLiteral(" left");
}
